#pragma once

#include <QWidget>

class QLabel;

namespace orvel {

enum class AlertStyle { primary, destructive };

// A bordered notice with the alert icon, a title and an optional description.
class Alert : public QWidget {
public:
    Alert(const QString& title, const QString& description, AlertStyle style = AlertStyle::primary,
          QWidget* parent = nullptr);
    QColor accent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    AlertStyle style_;
    class IconView* icon_;
    QLabel* title_;
    QLabel* description_;
};

} // namespace orvel
