#pragma once

#include <QCoreApplication>

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/pages/history/recording_list_model.h"
#include "talvo_db/app/app_database.h"

#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace talvo {

class RecordingTile;

// Paints one take as a card; only the row under the pointer is a live widget. The list asks every row's
// height on each layout (after every write), so heights are measured once per take, text and width, and
// kept until the font changes. Two widths are kept per take: the list lays out with and without its
// scroll bar when it appears or goes.
class RecordingTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void forgetHeights() { heights_.clear(); }
    void forgetHeight(const QString& recordingId) { heights_.remove(recordingId); }
    // How many row heights were measured rather than taken from those kept.
    qint64 measuredHeights() const { return measured_; }

private:
    struct Height {
        QString source; // the take's text as stored
        int widths[2] = {-1, -1};
        int heights[2] = {0, 0};
        int newer = 0;
    };
    mutable QHash<QString, Height> heights_;
    mutable qint64 measured_ = 0;
};

// The takes, oldest at the top and the newest at the bottom, in a column of at most 800 pixels. Thousands
// of takes cost one painted row each; the row under the pointer becomes a RecordingTile with its pop-ups.
// With fewer takes than fit, they sit at the bottom. Return copies the current take, Delete deletes it.
class HistoryListView : public QListView {
    Q_OBJECT

public:
    static constexpr int maxWidth = 800;
    static constexpr int inset = 16;
    static constexpr int gap = 16;

    explicit HistoryListView(RecordingListModel* model, QWidget* parent = nullptr);

    RecordingTile* hoveredTile() const;
    // Shows the live tile for a row, as the pointer entering it does.
    RecordingTile* hoverRow(int row);
    bool isAtBottom() const;
    RecordingTileDelegate* delegate() const { return delegate_; }

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeContent();
    void dropTile();
    void onRowsInserted(int first);

    RecordingListModel* model_;
    RecordingTileDelegate* delegate_;
    QPersistentModelIndex tileIndex_;
    bool placing_ = false;
};

// The history list: all takes, or those of one app session. "Keine Aufnahmen gefunden." until the first
// list arrives and whenever it is empty.
class HistorySliverList : public QWidget {
    Q_OBJECT

public:
    static QString emptyText() {
        return QCoreApplication::translate("HistorySliverList", "Keine Aufnahmen gefunden.");
    }

    // `parent` must sit below the signed-in core's providers.
    HistorySliverList(std::optional<AppSessionId> sessionId, QWidget* parent);
    HistorySliverList(std::optional<AppSessionId> sessionId, std::shared_ptr<AppDatabase> database,
                      QWidget* parent = nullptr);

    RecordingListModel* model() const { return model_; }
    HistoryListView* view() const { return view_; }
    bool showsEmptyText() const;
    void setEmptyText(const QString& text);

private:
    void showRecordings(const RecordingListChange& change);

    RecordingListModel* model_;
    HistoryListView* view_;
    QLabel* empty_;
    QStackedLayout* stack_;
    orvel::Subscription subscription_;
};

} // namespace talvo
