#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace orvel {

class Tappable;

// The back button of a page header: runs the callback, or closes the page when there is none.
struct PageHeaderBackAction {
    std::function<void()> onBack;
};

// A 24-pixel icon button with a tooltip for the end of a page header.
Tappable* PageHeaderSymbolAction(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                                 QWidget* parent = nullptr);

// The navigation bar of a page: back button, one-line title, trailing actions.
class PageHeader : public QWidget {
public:
    PageHeader(const QString& title, std::optional<PageHeaderBackAction> back, const QList<QWidget*>& actions,
               QWidget* parent = nullptr);
    Tappable* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    Tappable* back_ = nullptr;
    QLabel* title_;
};

// A page: the header above the content, which fills the rest.
class PageContainer : public QWidget {
public:
    PageContainer(const QString& title, QWidget* content, std::optional<PageHeaderBackAction> back = std::nullopt,
                  const QList<QWidget*>& actions = {}, QWidget* parent = nullptr);
    PageHeader* header() const { return header_; }
    QWidget* content() const { return content_; }

private:
    PageHeader* header_;
    QWidget* content_;
};

} // namespace orvel
