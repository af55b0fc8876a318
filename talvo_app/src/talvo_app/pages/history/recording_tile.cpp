/*
 * Measures and paints a take's card, and builds the live tile that shows one take with hover
 * pop-ups. RecordingCardStyle holds the measuring and painting that both the painted list rows and
 * the tile use: cardHeight lays the text out with the same wrapping and width as paint, so a
 * height measured for a width is exactly what gets painted. RecordingTile puts a RecordingCard
 * inside a HoverPopup2 and hands it builders for the date label above and the action row below,
 * plus a callback that copies the hover state into the tile and the card. The builders and the
 * action lambdas check QPointer guards, so if their widget has been deleted they return an empty
 * widget or skip the action.
 */
#include "talvo_app/pages/history/recording_tile.h"

#include "orvel_components/base/other/hover_popup2.h"
#include "orvel_components/base/other/optional_tooltip.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/blocs/recording_details/recording_details_bloc.h"
#include "talvo_app/i18n/locale_format.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>

namespace talvo {

namespace {

// Used by layoutLines, and so by both cardHeight and paint, which keeps the measured and the
// painted text breaking at the same places.
QTextOption wrapping() {
    QTextOption option;
    // Long words (or a transcript without spaces) still break at the card's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out in lines of the width; returns the height used.
qreal layoutLines(QTextLayout& layout, int width) {
    layout.setTextOption(wrapping());
    layout.beginLayout();
    qreal height = 0;
    // createLine returns an invalid line once all the text has been placed. Each line gets the
    // full width and sits directly below the previous one, so the returned height is the sum of
    // the line heights.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A raised blue rounded background around one child.
class PopupMaterial : public QWidget {
public:
    // The child is placed in a layout whose margins are `padding`, which is the blue space around
    // it. The shadow effect is parented to this widget.
    PopupMaterial(QWidget* child, QMargins padding) {
        auto layout = new QHBoxLayout(this);
        layout->setContentsMargins(padding);
        layout->addWidget(child);
        auto shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 90));
        setGraphicsEffect(shadow);
    }

protected:
    // The rounded fill covers the whole rect with no pen, so the shadow follows the fill's edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(orvel::standardBlue());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The transparent background lets the blue of the surrounding PopupMaterial show through behind
// the white text.
QLabel* whiteLabel(const QString& text, int pixelSize) {
    auto label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// Icon (12), a gap of 4 and the label (12) on a tappable surface.
QWidget* popupActionButton(const QString& icon, const QString& label, std::function<void()> onTap) {
    auto content = new QWidget;
    auto row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto iconView = new orvel::IconView(icon, 12);
    iconView->setColor(Qt::white);
    row->addWidget(iconView);
    row->addWidget(whiteLabel(label, 12));
    orvel::SimpleTappable::Options options;
    options.padding = QMargins(8, 6, 8, 6);
    options.radius = 8;
    auto button = new orvel::SimpleTappable(content, std::move(onTap), options);
    // The translated label serves as both the accessible name and the object name, so a lookup by
    // object name finds the button by its text.
    button->setAccessibleName(label);
    button->setObjectName(label);
    return button;
}

QWidget* statusBadge(const QString& icon, const QColor& colour, const QString& tooltip, bool raised) {
    auto view = new orvel::IconView(icon, 16);
    view->setColor(colour);
    // The cast gives both branches of the conditional the same type. A raised badge sits on the
    // same blue surface as the action buttons, and a flat one is the bare icon.
    QWidget* badge = raised ? static_cast<QWidget*>(new PopupMaterial(view, QMargins(6, 4, 6, 4))) : view;
    auto wrapped = new orvel::OptionalTooltip(tooltip, badge);
    // The tooltip text doubles as the object name, as the label does for the action buttons.
    wrapped->setObjectName(tooltip);
    return wrapped;
}

// The card of a tile, painted like the rows of the list.
class RecordingCard : public QWidget {
public:
    RecordingCard(QString time, QString text) : time_(std::move(time)), text_(std::move(text)) {
        setCursor(Qt::PointingHandCursor);
        // WA_Hover makes Qt deliver hover events to the card. The blue hovered border, however,
        // comes only from setHovered, which the tile's hover callback calls.
        setAttribute(Qt::WA_Hover);
    }
    void setHovered(bool hovered) {
        hovered_ = hovered;
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // Uses the widget's own font as the base, the same font paintEvent passes, so the height the
    // layout gives the card matches what is drawn.
    int heightForWidth(int width) const override { return RecordingCardStyle::cardHeight(text_, font(), width); }
    // 300 is only a nominal width. The layout asks heightForWidth again once it knows the real
    // width.
    QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto& theme = orvel::AppTheme::of(this);
        // `focused` is always false here because the live tile shows only the hover state.
        RecordingCardStyle::paint(painter, rect(), time_, text_, font(), hovered_, false, theme.isDark(),
                                  theme.card, palette().color(QPalette::WindowText));
    }
    // The release of any mouse button counts as a tap. No check is made of the button or of where
    // the pointer ended up.
    void mouseReleaseEvent(QMouseEvent*) override { emitTap(); }

private:
    void emitTap() {
        if (onTap) {
            onTap();
        }
    }

public:
    std::function<void()> onTap;

private:
    QString time_;
    QString text_;
    bool hovered_ = false;
};

} // namespace

QFont RecordingCardStyle::font(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

// `hovered` is true for either hover or focus when called from paint, and either one turns the
// border blue. Otherwise a grey is chosen for the dark or the light theme.
QColor RecordingCardStyle::border(bool hovered, bool dark) {
    if (hovered) {
        return orvel::standardBlue();
    }
    return dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
}

QString RecordingCardStyle::timeText(const QDateTime& createdAt) {
    // Formats with a default-constructed QLocale, so the date follows the application's current
    // default locale.
    return dateTimeText(createdAt, QLocale());
}

QFont RecordingCardStyle::timeFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(11);
    return font;
}

int RecordingCardStyle::timeLineHeight(const QFont& base) {
    // The time line is the time font's height plus a 4-pixel gap before the transcript.
    return QFontMetrics(timeFont(base)).height() + 4;
}

// Worked example with assumed metrics: if the time font is 13 px high and the text wraps into two
// 16-px lines, the result is (13 + 4) + 32 + 2 × 12 = 73.
int RecordingCardStyle::cardHeight(const QString& text, const QFont& base, int width) {
    QTextLayout layout(text, font(base));
    // Keeps the line width at least 1 for cards narrower than the two paddings (24 px). qCeil then
    // rounds a fractional text height up so the last line is not cut off.
    const qreal textHeight = layoutLines(layout, qMax(1, width - 2 * padding));
    // An empty transcript still gets a card of one line, so it can be seen and clicked.
    const int lines = qMax(qCeil(textHeight), QFontMetrics(font(base)).height());
    return timeLineHeight(base) + lines + 2 * padding;
}

// Draws at the same offsets that cardHeight adds up: the padding, the time line, and then the
// text. The text therefore ends within the height that was measured for this width.
void RecordingCardStyle::paint(QPainter& painter, const QRect& card, const QString& time, const QString& text,
                               const QFont& base, bool hovered, bool focused, bool dark,
                               const QColor& cardColour, const QColor& textColour) {
    // save and restore keep this method's pen, brush, font and hints out of the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border(hovered || focused, dark), focused ? 2 : 1));
    painter.setBrush(cardColour);
    // The half-pixel inset puts a 1-pixel pen on whole pixels inside the rect, so the rect's edge
    // does not cut it in half.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor muted = textColour;
    // The time is drawn in the text colour at 60% opacity.
    muted.setAlphaF(0.6f);
    painter.setPen(muted);
    painter.setFont(timeFont(base));
    painter.drawText(
        QRect(card.left() + padding, card.top() + padding, card.width() - 2 * padding, timeLineHeight(base)),
        Qt::AlignLeft | Qt::AlignTop, time);
    QTextLayout layout(text, font(base));
    // The text is laid out again with the same width cardHeight uses, so the line breaks match the
    // measured height.
    layoutLines(layout, qMax(1, card.width() - 2 * padding));
    painter.setPen(textColour);
    layout.draw(&painter, QPointF(card.left() + padding, card.top() + padding + timeLineHeight(base)));
    painter.restore();
}

RecordingTile::RecordingTile(Recording recording, QWidget* parent) : QWidget(parent), recording_(std::move(recording)) {
    auto layout = new QVBoxLayout(this);
    // The bottom margin is the same spacingBelow that heightForWidth adds, so the reported height
    // and the layout agree.
    layout->setContentsMargins(0, 0, 0, RecordingCardStyle::spacingBelow);
    auto card = new RecordingCard(RecordingCardStyle::timeText(recording_.createdAt),
                                  RecordingActions::displayedText(recording_));
    card->onTap = [this] { RecordingActions::copyToClipboard(recording_); };
    // The builder and hover lambdas capture a QPointer rather than `this`. A call made after the
    // tile is gone gets an empty QWidget, or does nothing in the hover case.
    QPointer<RecordingTile> self(this);
    hover_ = new orvel::HoverPopup2(
        card, [self](const std::function<void()>&) -> QWidget* {
            return self ? buildHoverTopContent(self->recording_) : new QWidget;
        },
        [self](std::function<void()> close) -> QWidget* {
            return self ? buildHoverBottomContent(self, self->recording_, std::move(close)) : new QWidget;
        },
        [self, card](bool hovered) {
            if (self) {
                self->hovered_ = hovered;
                card->setHovered(hovered);
            }
        });
    layout->addWidget(hover_);
}

QSize RecordingTile::sizeHint() const { return QSize(300, heightForWidth(300)); }

int RecordingTile::heightForWidth(int width) const {
    // Measures the same displayed text with the tile's font and adds the gap below, which is the
    // height the card plus margin occupies.
    return RecordingCardStyle::cardHeight(RecordingActions::displayedText(recording_), font(), width) +
           RecordingCardStyle::spacingBelow;
}

void RecordingTile::openTraining(QWidget* context, const Recording& recording) {
    // Loading the details is started but not awaited. The navigation switch on the next line runs
    // at once, so the details screen can appear before loading finishes.
    orvel::fireAndForget(RecordingDetailsBloc::of(context)->loadRecording(recording.id));
    NavigationBloc::of(context)->changeState(RecordingDetailsNavigationState{});
}

void RecordingTile::deleteWithConfirmation(QWidget* context, const Recording& recording) {
    // The confirmation and the deletion are both left to RecordingActions::deleteRecording, whose
    // result is not awaited.
    orvel::fireAndForget(RecordingActions::deleteRecording(context, recording));
}

QWidget* buildHoverTopContent(const Recording& recording) {
    // The time is shown at 10 px in white on a small blue pill with tight padding.
    auto popup = new PopupMaterial(whiteLabel(RecordingCardStyle::timeText(recording.createdAt), 10),
                                   QMargins(6, 3, 6, 3));
    popup->setObjectName(QStringLiteral("hoverTopContent"));
    return popup;
}

// The leading stretch pushes the items to the right edge. The take's status picks the first item:
// a Training button for a waiting take, a raised green badge for a submitted one, or a flat red
// badge for a cancelled one. Copy and delete always follow.
QWidget* buildHoverBottomContent(QWidget* context, const Recording& recording, std::function<void()> close) {
    auto row = new QWidget;
    row->setObjectName(QStringLiteral("hoverBottomContent"));
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    // The context is held by QPointer, so an action tapped after that widget is gone still closes
    // the pop-ups but skips the navigation or deletion.
    QPointer<QWidget> owner(context);
    switch (recording.status) {
    case RecordingStatus::waiting:
        layout->addWidget(
            new PopupMaterial(popupActionButton(QStringLiteral("send"),
                                                QCoreApplication::translate("RecordingTile", "Training"),
                                                [owner, recording, close] {
                                                    // `close` runs first, so the pop-ups are hidden
                                                    // before the screen changes.
                                                    close();
                                                    if (owner) {
                                                        RecordingTile::openTraining(owner, recording);
                                                    }
                                                }),
                              QMargins()));
        break;
    case RecordingStatus::submitted:
        layout->addWidget(
            statusBadge(QStringLiteral("check"), orvel::standardGreen(),
                        QCoreApplication::translate("RecordingTile", "Zum Training eingereicht"), true));
        break;
    case RecordingStatus::cancelled:
        layout->addWidget(statusBadge(QStringLiteral("cancel"), orvel::standardRed(),
                                      QCoreApplication::translate("RecordingTile", "Nicht freigegeben"),
                                      false));
        break;
    }
    layout->addWidget(
        new PopupMaterial(popupActionButton(QStringLiteral("content_copy"),
                                            QCoreApplication::translate("RecordingTile", "Kopieren"),
                                            [recording, close] {
                                                close();
                                                // Copying needs no context widget, so this action is
                                                // not guarded.
                                                RecordingActions::copyToClipboard(recording);
                                            }),
                          QMargins()));
    layout->addWidget(new PopupMaterial(
        popupActionButton(QStringLiteral("delete"), QCoreApplication::translate("RecordingTile", "Löschen"),
                          [owner, recording, close] {
                              close();
                              if (owner) {
                                  RecordingTile::deleteWithConfirmation(owner, recording);
                              }
                          }),
        QMargins()));
    // The row is returned without a parent. Whoever places it takes ownership.
    return row;
}

} // namespace talvo
