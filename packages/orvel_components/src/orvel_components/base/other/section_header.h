#pragma once

#include <QLabel>
#include <QWidget>

namespace orvel {

// 16 pt semi-bold section title.
class SectionHeader : public QLabel {
public:
    explicit SectionHeader(const QString& title, QWidget* parent = nullptr);
};

// SectionHeader with room around it (16 sides, 16 above, 8 below).
class PaddedSectionHeader : public QWidget {
public:
    explicit PaddedSectionHeader(const QString& title, QWidget* parent = nullptr);
};

// SectionHeader with actions aligned to the end.
class SectionHeaderWithActions : public QWidget {
public:
    SectionHeaderWithActions(const QString& title, const QList<QWidget*>& actions, QWidget* parent = nullptr);
};

} // namespace orvel
