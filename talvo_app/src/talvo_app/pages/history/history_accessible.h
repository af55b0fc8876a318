#pragma once

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>

namespace talvo {

class HistoryListView;

// What a screen reader finds in the history list: one item per take, named by its text ("(kein Text
// erkannt)" when there is none), described by its time and length, with the actions the pointer's pop-ups
// offer ("Kopieren", "Training" while the take waits for it, "Löschen"). Qt's own list interface offers only
// a selection toggle, which this list has no use for.
class HistoryListAccessible : public QAccessibleWidget {
public:
    explicit HistoryListAccessible(HistoryListView* view);
    // For QAccessible::installFactory.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    HistoryListView* view() const;
};

class HistoryRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The pop-up's own words, in the interface's language.
    static QString copyAction();
    static QString trainingAction();
    static QString deleteAction();

    HistoryRowAccessible(HistoryListView* view, const QModelIndex& index);
    int row() const { return index_.row(); }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<HistoryListView> view_;
    QPersistentModelIndex index_;
};

} // namespace talvo
