// The Qt boxes behind the prompts: what Enter answers.
#include "tests/ui/modal_dialogs.h"
#include "tests/ui/scripted_prompts.h"
#include "ui/common/u_prompts.h"
#include "tests/ui/ui_test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTextEdit>

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs whether the question is destructive with the answer Enter must give: a plain
    // yes/no question takes Enter as yes, a destructive one as no.
    void enterNeverConfirmsADestructiveQuestion_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("enterAnswers");
        QTest::newRow("plain question") << false << true;
        QTest::newRow("destructive question") << true << false;
    }
    void enterNeverConfirmsADestructiveQuestion()
    {
        QFETCH(bool, destructive);
        // The callback presses Return in the box that the prompt below opens, so the answer is
        // whatever the box's default button gives.
        WhenModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
        const bool answer = destructive ? Prompts().ConfirmDestructive("Confirm", "Delete it?")
                                        : Prompts().AskYesNo("Confirm", "Go on?");
        // QTEST compares the answer with the row's enterAnswers column, so a destructive box whose
        // default button said yes fails the second row.
        QTEST(answer, "enterAnswers");
    }

    // A short text with a long caption: every box is wide enough for its
    // whole title (a window manager cuts a wider one in the middle).
    void everyBoxIsWideEnoughForItsTitle_data()
    {
        // The kind is carried as an int and turned back into a PromptKind in the switch below.
        QTest::addColumn<int>("kind");
        QTest::newRow("text question") << int(PromptKind::Text);
        QTest::newRow("information") << int(PromptKind::Information);
        QTest::newRow("warning") << int(PromptKind::Warning);
        QTest::newRow("error") << int(PromptKind::Error);
        QTest::newRow("yes or no") << int(PromptKind::YesNo);
        QTest::newRow("yes, no or cancel") << int(PromptKind::YesNoCancel);
    }
    void everyBoxIsWideEnoughForItsTitle()
    {
        QFETCH(int, kind);
        const QString caption = "Mp3 List Editor";
        int width = 0;
        QString title;
        // Width and title are read while the box is open; Esc then closes every kind, whatever
        // buttons it has.
        WhenModal([&](QWidget& box) {
            width = box.width();
            title = box.windowTitle();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        switch (PromptKind(kind)) {
        case PromptKind::Text: Prompts().AskText(caption, "Name:", ""); break;
        case PromptKind::Information: Prompts().ShowInformation(caption, "Import complete."); break;
        case PromptKind::Warning: Prompts().ShowWarning(caption, "Wrong."); break;
        case PromptKind::Error: Prompts().ShowError(caption, "Failed."); break;
        case PromptKind::YesNo: Prompts().AskYesNo(caption, "Save?"); break;
        default: Prompts().AskYesNoCancel(caption, "Save?"); break;
        }
        QCOMPARE(title, caption);
        // The box must be at least 120 pixels wider than the caption drawn in the application
        // font: a caption 150 pixels wide needs a box of 270 or more. On failure the message
        // reports the width found.
        QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 120,
                 qPrintable(QString("%1 wide").arg(width)));
    }

    // A list of names too long for the box opens below it with a click.
    void detailsOpenBelowTheTextWithAClick()
    {
        // The values are taken inside the callback and checked after the prompt returns, once the
        // box is gone.
        QString text;
        bool hiddenFirst = false;
        QString details;
        WhenModal([&](QWidget& box) {
            text = box.findChild<QLabel*>("qt_msgbox_label")->text();
            auto* list = box.findChild<QTextEdit*>();
            // True only when a text edit exists and is hidden before the click, so a box without
            // details fails the check below.
            hiddenFirst = list && !list->isVisible();
            QAbstractButton* show = nullptr;
            // The loop keeps the last button whose text begins with Show Details; without one,
            // QVERIFY leaves the callback.
            for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
                if (button->text().startsWith("Show Details"))
                    show = button;
            QVERIFY(show);
            QTest::mouseClick(show, Qt::LeftButton);
            QVERIFY(list->isVisible());
            details = list->toPlainText();
            // Return closes the box so the call below returns.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        // The non-ASCII file names check that the details come back unchanged as Unicode text.
        Prompts().ShowInformationWithDetails("Corvella", "12 files are empty", "/m/Ёлка.mp3\n/m/東京.mp3");
        QCOMPARE(text, QString("12 files are empty"));
        QVERIFY(hiddenFirst);
        QCOMPARE(details, QString("/m/Ёлка.mp3\n/m/東京.mp3"));
    }
};

CORVELLA_UI_TEST_MAIN(TestPrompts)
#include "test_u_prompts.moc"
