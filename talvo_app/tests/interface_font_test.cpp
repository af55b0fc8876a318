/*
 * Checks installedSansFamily, which receives the system font family and a function that reports
 * which family a name is really drawn with. In every case that function looks the name up in
 * drawnAs and answers C059 for any name not listed. The cases show the system name kept when it is
 * drawn as itself, a sans family chosen otherwise, and the system name returned when no sans
 * family is drawn as itself.
 */
#include "talvo_app/utils/interface_font.h"

#include <QMap>

#include <gtest/gtest.h>

using talvo::installedSansFamily;

TEST(InterfaceFont, TheSystemFamilyWhenDrawnAsItselfElseAnInstalledSansFamily) {
    const QString serif = QStringLiteral("C059");
    const struct {
        const char* name;
        QString system;
        QMap<QString, QString> drawnAs; // a family missing here is drawn with the serif fallback
        QString expected;
    } cases[] = {
        {"system font installed",
         QStringLiteral("Segoe UI"),
         {{QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI")}},
         QStringLiteral("Segoe UI")},
        {"installed under another case",
         QStringLiteral("segoe ui"),
         {{QStringLiteral("segoe ui"), QStringLiteral("Segoe UI")}},
         QStringLiteral("segoe ui")},
        {"a substitute name drawn serif: Windows' own sans first",
         QStringLiteral("MS Shell Dlg"),
         {{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")},
          {QStringLiteral("Tahoma"), QStringLiteral("Tahoma")}},
         QStringLiteral("Tahoma")},
        {"no Windows font: a Linux sans family",
         QStringLiteral("MS Shell Dlg"),
         {{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")},
          {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans")}},
         QStringLiteral("DejaVu Sans")},
        {"a sans name that is itself substituted does not count",
         QStringLiteral("MS Shell Dlg"),
         {{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
          {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans")}},
         QStringLiteral("Liberation Sans")},
        {"no sans family at all", QStringLiteral("MS Shell Dlg"), {}, QStringLiteral("MS Shell Dlg")},
    };
    // The system name is kept when it is drawn as itself regardless of case, and it is kept in its
    // own spelling ("segoe ui"); otherwise Tahoma is taken before DejaVu Sans, and DejaVu Sans
    // before Noto Sans. Arial, drawn as Liberation Sans, is skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installedSansFamily(c.system,
                                      [&](const QString& family) { return c.drawnAs.value(family, serif); }),
                  c.expected);
    }
}
