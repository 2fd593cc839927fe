/*
 * Drives list and tree views and widgets with real mouse and key events through QTest, so each
 * input takes the event path a user's input takes.
 */
#include "tests/ui/item_clicks.h"

#include <QTest>

void ClickItem(QAbstractItemView& view, const QModelIndex& item)
{
    QVERIFY2(item.isValid(), "no item to click");
    view.scrollTo(item);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(item).center());
}

void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}
