/*
 * Tests the profile page for scan exclusions. Its free helpers turn the memo's text into pattern
 * lines, into the stored form in which each line ends with ";", and back again, and they word the
 * result of trying a name and the first invalid pattern. The page tests load from CurrentProfile,
 * which init resets before each test. They check the page's pageChanged signal, what Validate
 * reports, and that SaveToProfile lower-cases the patterns in the profile and in the memo.
 */
#include "ui/profile/uc_frProCVPoolExclusions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include "tests/ui/current_profile.h"
#include "tests/ui/ui_test_main.h"

class TestExclusionsPage : public QObject {
    Q_OBJECT

private slots:
    void init() { FreshCurrentProfile(); }

    void memoLinesBecomeTheStoredText_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("stored");
        // A trailing newline adds no line, an empty line between others is kept as an empty
        // pattern, and each stored line ends with ";".
        QTest::newRow("empty") << "" << QStringList{} << "";
        QTest::newRow("last line open") << "a*\nb?" << QStringList{"a*", "b?"} << "a*;b?;";
        QTest::newRow("last line closed") << "a*\nb?\n" << QStringList{"a*", "b?"} << "a*;b?;";
        QTest::newRow("empty line between") << "a*\n\nb?" << QStringList{"a*", "", "b?"} << "a*;;b?;";
    }

    void memoLinesBecomeTheStoredText()
    {
        QFETCH(QString, memo);
        QFETCH(QStringList, lines);
        QFETCH(QString, stored);
        QCOMPARE(PatternLines(memo), lines);
        QCOMPARE(PatternTextToStore(memo), stored.toStdString());
        // A round trip through the stored form gives back the same lines.
        QCOMPARE(PatternLines(PatternMemoText(stored.toStdString())), lines);
    }

    void theTestReportsTheFirstMatchOrTheFirstInvalidLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("invalid");
        const QString notValid = "\"[abc\" is not a valid pattern.";
        // The test reports the first matching pattern even when a later line is invalid;
        // validation still names that invalid line.
        QTest::newRow("match before the invalid line")
            << QStringList{"*live*", "[abc"} << "Live at Wembley.mp3"
            << "\"Live at Wembley.mp3\" matches with \"*live*\"." << notValid;
        // With the invalid line first, the test stops there and shows the same message as
        // validation.
        QTest::newRow("invalid line first") << QStringList{"[abc", "*live*"} << "Live at Wembley.mp3" << notValid
                                            << notValid;
        QTest::newRow("no match") << QStringList{"*live*", "*[0-9]"} << "Studio take.ogg"
                                  << "\"Studio take.ogg\" does not match any pattern." << "";
        // Thirty-one stars make a pattern that is refused as invalid.
        QTest::newRow("too many stars") << QStringList{QString(31, '*')} << "x"
                                        << "\"" + QString(31, '*') + "\" is not a valid pattern."
                                        << "\"" + QString(31, '*') + "\" is not a valid pattern.";
        // Case is ignored in Cyrillic too: the lower-case pattern matches the upper-case name.
        QTest::newRow("case ignored in every script")
            << QStringList{"*\u043a\u0438\u043d\u043e*"} << "\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430.mp3"
            << "\"\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430.mp3\" matches with \"*\u043a\u0438\u043d\u043e*\"." << "";
        // Matching folds more than case: the second pattern matches though one of its letters
        // differs from the name's beyond case, and the first pattern does not match.
        QTest::newRow("folded as words in every script")
            << QStringList{"*\u0439\u043e\u0433\u0430*", "*\u0451\u043b\u043a\u0430*"} << "\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3"
            << "\"\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3\" matches with \"*\u0451\u043b\u043a\u0430*\"." << "";
        QTest::newRow("no patterns") << QStringList{} << "x" << "\"x\" does not match any pattern." << "";
    }

    void theTestReportsTheFirstMatchOrTheFirstInvalidLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, test);
        QFETCH(QString, invalid);
        QCOMPARE(PatternTestMessage(name, lines), test);
        QCOMPARE(InvalidPatternMessage(lines), invalid);
    }

    void thePageLoadsValidatesTestsAndSavesLowerCased()
    {
        TBWCVProfile& profile = CurrentProfile();
        profile.MinWordCount = 4;
        profile.MinWordLength = 2;
        profile.SetExclusions("*live*;*demo*;");
        TfrcProCVPoolExclusions page;
        QSignalSpy changes(&page, &TfrpProfile::pageChanged);
        // Loading the profile into the page is not a change.
        page.Refresh();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(page.seMinWordCount->value(), 4);
        QCOMPARE(page.seMinWordLength->value(), 2);
        QCOMPARE(PatternLines(page.mPatterns->toPlainText()), QStringList({"*live*", "*demo*"}));
        QVERIFY(page.Validate().isEmpty());

        // Trying names is no change; the test is not run again when the patterns change.
        page.edtTest->setText("My Demo.mp3");
        QCOMPARE(page.lblTestResults->text(), QString("\"My Demo.mp3\" matches with \"*demo*\"."));
        QCOMPARE(changes.count(), 0);

        // Editing the patterns is one change, and validation names the invalid line; the test
        // label keeps the earlier result until the test name is typed again.
        page.mPatterns->setPlainText("*LIVE*\n[Remix");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(page.Validate(), QString("\"[Remix\" is not a valid pattern."));
        QCOMPARE(page.lblTestResults->text(), QString("\"My Demo.mp3\" matches with \"*demo*\"."));

        page.mPatterns->setPlainText("*LIVE*\n*Remix*\n*MOT\u00d6RHEAD*");
        page.seMinWordCount->setValue(1);
        changes.clear();
        // Saving raises no pageChanged, stores every pattern lower-cased (also non-ASCII letters)
        // and rewrites the memo in that form.
        page.SaveToProfile();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(profile.ExclusionText(), std::string("*live*;*remix*;*mot\u00f6rhead*;"));
        QCOMPARE(profile.MinWordCount, 1);
        QCOMPARE(PatternLines(page.mPatterns->toPlainText()), QStringList({"*live*", "*remix*", "*mot\u00f6rhead*"}));
    }
};

CORVELLA_UI_TEST_MAIN(TestExclusionsPage)
#include "test_uc_frProCVPoolExclusions.moc"
