#pragma once

#include "talvo_db/models/data/recording.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QPainter;

namespace orvel {
class HoverPopup2;
}

namespace talvo {

// The look shared by the painted rows of the list and the live tile under the pointer.
struct RecordingCardStyle {
    static constexpr int padding = 12;
    static constexpr int spacingBelow = 10;
    static constexpr int radius = 8;
    static QFont font(const QFont& base);
    static QColor border(bool hovered, bool dark);
    // The time of the take, in a small line above its text.
    static QString timeText(const QDateTime& createdAt);
    static QFont timeFont(const QFont& base);
    static int timeLineHeight(const QFont& base);
    // Height of the card (without the space below it) for a text in a card of that width.
    static int cardHeight(const QString& text, const QFont& base, int width);
    static void paint(QPainter& painter, const QRect& card, const QString& time, const QString& text,
                      const QFont& base, bool hovered, bool focused, bool dark, const QColor& cardColour,
                      const QColor& textColour);
};

// The live tile of one take: a click copies its text; the pointer over it brings up the date above and
// the action row below (training, copy, delete).
class RecordingTile : public QWidget {
    Q_OBJECT

public:
    explicit RecordingTile(Recording recording, QWidget* parent = nullptr);
    const Recording& recording() const { return recording_; }
    orvel::HoverPopup2* hover() const { return hover_; }
    bool isHovered() const { return hovered_; }

    // The actions of the row below the tile; `close` hides the pop-ups first.
    static void openTraining(QWidget* context, const Recording& recording);
    static void deleteWithConfirmation(QWidget* context, const Recording& recording);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    Recording recording_;
    orvel::HoverPopup2* hover_;
    bool hovered_ = false;
};

// The date and time label above a hovered tile.
QWidget* buildHoverTopContent(const Recording& recording);
// The action row below a hovered tile.
QWidget* buildHoverBottomContent(QWidget* context, const Recording& recording, std::function<void()> close);

} // namespace talvo
