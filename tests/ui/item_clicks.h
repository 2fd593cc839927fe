#pragma once
// Choosing an item of a list or tree as a user does: a mouse click on the
// view's viewport where the item is drawn. Setting the current index through
// the API would pass over what a real click does in the view's order of
// events (the current item moves before the selection does). And typing as
// a user does, key by key.
#include <QAbstractItemView>

// Scrolls the item into view and clicks it with the left button; the view
// must be shown.
void ClickItem(QAbstractItemView& view, const QModelIndex& item);

// Types text into the widget key by key, letters of every script as a
// keyboard of that layout sends them.
void TypeKeys(QWidget* widget, const QString& text);
