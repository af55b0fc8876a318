/*
 * Writes JSON snapshots of the window's visible controls for end-to-end tests, to the file named
 * by an environment variable. An application-wide event filter watches paint, show, hide, move and
 * resize events of the window and its descendants. It notes when each widget and the first frame
 * were painted, and starts a 200 ms single-shot timer. When the timer fires, write classifies the
 * child widgets and saves the snapshot atomically if it changed. The probe is a child of the
 * window and is deleted with it.
 */
#include "talvo_app/e2e_probe.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/optional_tooltip.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/base/tiles/tile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <algorithm>

namespace talvo {

// Without the variable no probe is created.
void E2eProbe::installIfRequested(QWidget* window) {
    const QString path = qEnvironmentVariable("TALVO_E2E_PROBE_FILE");
    if (!path.isEmpty()) {
        new E2eProbe(window, path);
    }
}

E2eProbe::E2eProbe(QWidget* window, QString path) : QObject(window), window_(window), path_(std::move(path)) {
    // Written a little after something on screen changed, never on a clock: an idle window stays idle
    // (the start-up benchmark measures its CPU with the probe in place).
    timer_.setSingleShot(true);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, [this] { write(); });
    timer_.start();
    // Installed on the application, because events sent to child widgets do not pass through a
    // filter on the window alone.
    qApp->installEventFilter(this);
}

bool E2eProbe::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    auto widget = qobject_cast<QWidget*>(watched);
    // Non-widgets and widgets of other windows are ignored.
    if (!widget || !window_ || (widget != window_ && !window_->isAncestorOf(widget))) {
        return QObject::eventFilter(watched, event);
    }
    // The widget is first entered with 0, so further paints before the deferred lambda runs do not
    // schedule it again. The lambda then stores the real time once the event loop has finished the
    // paint.
    if (event->type() == QEvent::Paint && !paintedAt_.contains(widget)) {
        paintedAt_.insert(widget, 0);
        // A later widget at the same address is painted anew.
        connect(widget, &QObject::destroyed, this, [this, widget] { paintedAt_.remove(widget); });
        // The QPointer skips widgets destroyed before the zero-delay timer fires.
        QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(widget)] {
            if (widget) {
                paintedAt_.insert(widget, QDateTime::currentMSecsSinceEpoch());
            }
        });
    }
    if (event->type() == QEvent::Paint && firstPaint_ == 0) {
        firstPaint_ = -1; // taken, not yet known
        // Taken once the paint has been delivered and the frame flushed.
        QTimer::singleShot(0, this, [this] {
            // Restarting the timer makes the next snapshot carry this time.
            firstPaint_ = QDateTime::currentMSecsSinceEpoch();
            timer_.start();
        });
    }
    // An active timer is not restarted. During a stream of paints a snapshot still appears about
    // every 200 ms instead of being postponed indefinitely.
    if (!timer_.isActive()) {
        timer_.start();
    }
    return QObject::eventFilter(watched, event);
}

namespace {
QJsonObject rectOf(const QWidget* widget) {
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {{QStringLiteral("x"), topLeft.x()},
            {QStringLiteral("y"), topLeft.y()},
            {QStringLiteral("w"), widget->width()},
            {QStringLiteral("h"), widget->height()}};
}

// The rows of a list that can be seen, each with its text and its visible part on the screen: a list
// paints its rows, so they are no widgets of their own.
void appendRows(const QAbstractItemView* view, QJsonArray& elements) {
    const QAbstractItemModel* model = view->model();
    if (!model) {
        return;
    }
    const QRect viewport = view->viewport()->rect();
    // Only column 0 under the root index is read. Rows scrolled out of the viewport have an empty
    // intersection and are skipped.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const QRect visible = view->visualRect(index).intersected(viewport);
        if (visible.isEmpty()) {
            continue;
        }
        const QPoint topLeft = view->viewport()->mapToGlobal(visible.topLeft());
        elements.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("row")},
                                    {QStringLiteral("text"), index.data(Qt::DisplayRole).toString().left(300)},
                                    {QStringLiteral("x"), topLeft.x()},
                                    {QStringLiteral("y"), topLeft.y()},
                                    {QStringLiteral("w"), visible.width()},
                                    {QStringLiteral("h"), visible.height()}});
    }
}
} // namespace

void E2eProbe::write() {
    if (!window_) {
        return;
    }
    QJsonArray elements;
    // The search is recursive, so nested widgets each become an element. A list's visible rows
    // follow right after the list.
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0) {
            continue;
        }
        QJsonObject element = rectOf(widget);
        // The value is 0 when the widget has not been painted or its first paint time is still
        // pending.
        element.insert(QStringLiteral("painted"), paintedAt_.value(widget, 0));
        // The first matching kind wins, so the order of these checks decides how a widget that
        // fits several is reported. Widgets that match none are left out.
        if (auto button = qobject_cast<orvel::Button*>(widget)) {
            element.insert(QStringLiteral("kind"), QStringLiteral("button"));
            element.insert(QStringLiteral("text"), button->label());
            element.insert(QStringLiteral("enabled"), button->isTapEnabled());
        } else if (auto tile = qobject_cast<orvel::Tile*>(widget)) {
            element.insert(QStringLiteral("kind"), QStringLiteral("tile"));
            element.insert(QStringLiteral("text"), tile->titleLabel()->text());
            if (auto switchTile = dynamic_cast<orvel::SwitchTile*>(widget)) {
                element.insert(QStringLiteral("checked"), switchTile->value());
            }
        } else if (auto tappable = qobject_cast<orvel::Tappable*>(widget)) {
            element.insert(QStringLiteral("kind"), QStringLiteral("tappable"));
            element.insert(QStringLiteral("text"), tappable->tooltipText().isEmpty() ? tappable->accessibleName()
                                                                                    : tappable->tooltipText());
        } else if (auto field = qobject_cast<QLineEdit*>(widget)) {
            element.insert(QStringLiteral("kind"), QStringLiteral("field"));
            // Only the placeholder is written, never the typed text.
            element.insert(QStringLiteral("text"), field->placeholderText());
        } else if (auto editor = qobject_cast<QPlainTextEdit*>(widget)) {
            element.insert(QStringLiteral("kind"), QStringLiteral("editor"));
            element.insert(QStringLiteral("text"), editor->placeholderText().isEmpty() ? editor->accessibleName()
                                                                                        : editor->placeholderText());
        } else if (auto tip = dynamic_cast<orvel::OptionalTooltip*>(widget);
                   tip && tip->controller() && !tip->controller()->text().isEmpty()) {
            element.insert(QStringLiteral("kind"), QStringLiteral("tooltip"));
            element.insert(QStringLiteral("text"), tip->controller()->text());
        } else if (auto list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
            // Rows are painted by delegates, not widgets: the list tells how many it holds, and each
            // visible row is an element of its own.
            element.insert(QStringLiteral("kind"), QStringLiteral("list"));
            element.insert(QStringLiteral("text"), list->accessibleName());
            element.insert(QStringLiteral("rows"), list->model()->rowCount());
            elements.append(element);
            appendRows(list, elements);
            // The list was appended before its rows. Skipping to the next widget avoids a second
            // append and the selected check.
            continue;
        } else if (auto label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            element.insert(QStringLiteral("kind"), QStringLiteral("label"));
            element.insert(QStringLiteral("text"), label->text().left(300));
        } else {
            continue;
        }
        // Toggle buttons mark the chosen one (the theme tile's sun, moon and "System").
        if (const QVariant selected = widget->property("selected"); selected.isValid()) {
            element.insert(QStringLiteral("checked"), selected.toBool());
        }
        elements.append(element);
    }
    QJsonObject state{{QStringLiteral("window"), rectOf(window_)},
                      {QStringLiteral("firstPaint"), std::max<qint64>(firstPaint_, 0)},
                      {QStringLiteral("elements"), elements}};
    const QByteArray json = QJsonDocument(state).toJson(QJsonDocument::Compact);
    // An unchanged snapshot causes no file write.
    if (json == last_) {
        return;
    }
    QSaveFile file(path_);
    // QSaveFile replaces the target only on commit, so a reader never sees a partial snapshot.
    // last_ changes only on success, so a failed write is tried again on the next change.
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit()) {
        last_ = json;
    }
}

} // namespace talvo
