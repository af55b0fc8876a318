#pragma once

#include "orvel_components/themes/app_theme.h"

#include <QWidget>

class QVBoxLayout;

namespace orvel {

// A column layout on `widget` without margins or spacing, for widgets that only hold other widgets.
QVBoxLayout* flushColumn(QWidget* widget);

// Where the keyboard starts on a screen or in a modal: the widget gets the focus the first time it is
// shown (a screen's first field), and a modal focuses it before anything else.
void focusFirstWhenShown(QWidget* widget);
bool isMarkedFocusFirst(const QWidget* widget);

// Fixed empty space along the layout direction it is added to.
class Gap : public QWidget {
public:
    explicit Gap(int size, QWidget* parent = nullptr);
};

// Centres its child and limits it to a maximum width (content columns: 800).
class LimitedContainer : public QWidget {
public:
    explicit LimitedContainer(QWidget* child, int maxWidth = kMaxContentWidth, QMargins padding = {},
                              QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

// LimitedContainer with the standard 16-pixel padding around the content.
class LimitedContainerPadded : public LimitedContainer {
public:
    explicit LimitedContainerPadded(QWidget* child, QWidget* parent = nullptr);
};

// A scrolling column of items limited to the content width, as every page body uses.
class SliverBodyListItems : public QWidget {
public:
    explicit SliverBodyListItems(const QList<QWidget*>& items, int spacing = 8, QWidget* parent = nullptr);
    void addItem(QWidget* item);

private:
    QVBoxLayout* column_;
};

} // namespace orvel
