/*
 * Builds a text field inside a rounded box, with an optional label above it and optional prefix
 * and suffix widgets. A maxLines above 1 selects a QPlainTextEdit and anything else a QLineEdit.
 * Only one editor exists, and editor(), text() and setText() forward to whichever one it is. The
 * box frame is painted by this widget behind the editor. The editor's focus events are watched so
 * the frame is repainted when focus changes its colour.
 */
#include "orvel_components/base/other/styled_textfield.h"

#include "orvel_components/themes/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QVBoxLayout>

namespace orvel {
namespace {
constexpr QChar kBullet = QChar(0x2022);

// Overrides only the password character hint and passes every other hint to the base style.
class BulletStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) {
            return kBullet.unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* bulletStyle() {
    // A single style is made on first use and shared by every line edit. It is parented to the
    // application object, so it lives as long as the application.
    static auto* style = [] {
        auto* created = new BulletStyle;
        created->setParent(qApp);
        return created;
    }();
    return style;
}
} // namespace

StyledTextfield::StyledTextfield(StyledTextfieldOptions options, QWidget* parent)
    : QWidget(parent), box_(new QWidget(this)), options_(std::move(options)) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!options_.label.isEmpty()) {
        label_ = new QLabel(options_.label, this);
        QFont font = label_->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        label_->setFont(font);
        column->addWidget(label_);
    }
    auto row = new QHBoxLayout(box_);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    if (options_.prefix) {
        row->addWidget(options_.prefix);
    }
    QFont editorFont = font();
    editorFont.setPixelSize(14);
    // Example: a line spacing of 17, minLines 3 and maxLines 5 give a field from 59 to 93 pixels
    // high. A minLines below 1 counts as 1.
    if (options_.maxLines > 1) {
        multi_ = new QPlainTextEdit(box_);
        multi_->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control, as in every other field.
        multi_->setTabChangesFocus(true);
        multi_->setPlaceholderText(options_.hint);
        multi_->setFont(editorFont);
        multi_->setInputMethodHints(options_.keyboardType);
        // The viewport and editor paint no background, so the rounded box drawn by this widget
        // shows through.
        multi_->viewport()->setAutoFillBackground(false);
        multi_->setAutoFillBackground(false);
        const int line = QFontMetrics(editorFont).lineSpacing();
        multi_->setMinimumHeight(line * qMax(1, options_.minLines) + 8);
        multi_->setMaximumHeight(line * options_.maxLines + 8);
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            if (options_.onChanged) {
                options_.onChanged(multi_->toPlainText());
            }
        });
        // Focus changes in the editor do not repaint this widget, so the filter does it.
        multi_->installEventFilter(this);
        row->addWidget(multi_, 1);
    } else {
        line_ = new QLineEdit(box_);
        line_->setFrame(false);
        line_->setPlaceholderText(options_.hint);
        line_->setFont(editorFont);
        line_->setMinimumHeight(26);
        line_->setInputMethodHints(options_.keyboardType);
        // The focus ring of macOS is turned off because the painted border shows focus.
        line_->setAttribute(Qt::WA_MacShowFocusRect, false);
        // The password character is a style hint: pin it to the bullet on every platform style.
        line_->setStyle(bulletStyle());
        if (options_.obscureText) {
            line_->setEchoMode(QLineEdit::Password);
        }
        connect(line_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (options_.onChanged) {
                options_.onChanged(text);
            }
        });
        // Only the single-line editor reports submission, on Return; the multi-line one has no
        // onSubmitted call.
        connect(line_, &QLineEdit::returnPressed, this, [this] {
            if (options_.onSubmitted) {
                options_.onSubmitted(line_->text());
            }
        });
        line_->installEventFilter(this);
        row->addWidget(line_, 1);
    }
    if (options_.suffix) {
        row->addWidget(options_.suffix);
    }
    column->addWidget(box_);
    // A screen reader names the field by its label, or by its hint where a section header above it is
    // the label (the screen may name it more precisely).
    editor()->setAccessibleName(options_.label.isEmpty() ? options_.hint : options_.label);
}

QWidget* StyledTextfield::editor() const { return line_ ? static_cast<QWidget*>(line_) : multi_; }

QString StyledTextfield::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

void StyledTextfield::setText(const QString& text) {
    if (line_) {
        line_->setText(text);
    } else {
        multi_->setPlainText(text);
    }
}

QString StyledTextfield::displayedText() const {
    if (line_ && line_->echoMode() == QLineEdit::Password) {
        // One bullet stands for each UTF-16 unit of the hidden text, so "abc" shows as three
        // bullets.
        return QString(line_->text().size(), kBullet);
    }
    return text();
}

bool StyledTextfield::eventFilter(QObject* watched, QEvent* event) {
    // Only focus gain and loss of the editor matter, since they decide the border colour.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void StyledTextfield::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor()->hasFocus();
    // box_ is a direct child, so its geometry is already in this widget's coordinates; the
    // half-pixel inset keeps the thin pen sharp.
    const QRectF box = QRectF(box_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A focused editor gets a 1.5-pixel border in the primary colour; otherwise the border is 1
    // pixel in the theme's border colour.
    painter.setPen(QPen(focused ? theme.palette.primary : theme.palette.border, focused ? 1.5 : 1));
    painter.setBrush(theme.palette.background);
    painter.drawRoundedRect(box, 8, 8);
}

} // namespace orvel
