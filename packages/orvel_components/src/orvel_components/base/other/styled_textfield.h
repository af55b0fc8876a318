#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvel {

struct StyledTextfieldOptions {
    QString label;                   // above the field
    QString hint;                    // placeholder
    int minLines = 1;
    int maxLines = 1;                // more than one: a multi-line editor
    bool obscureText = false;        // shown as "•"
    QStringList autofillHints;       // kept for platforms with autofill; nothing fills here
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    QWidget* prefix = nullptr;
    QWidget* suffix = nullptr;
    std::function<void(const QString&)> onSubmitted;
    std::function<void(const QString&)> onChanged;
};

// The kit's text field: a rounded, bordered box (primary border while focused).
class StyledTextfield : public QWidget {
public:
    explicit StyledTextfield(StyledTextfieldOptions options, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return multi_; }
    QWidget* editor() const;
    // The text as the user sees it (bullets while obscured).
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_ = nullptr;
    QWidget* box_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    StyledTextfieldOptions options_;
};

} // namespace orvel
