#include "talvo_updater/appcast/appcast.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace talvo {
namespace {

void readItem(QXmlStreamReader& xml, QList<AppcastItem>& out) {
    AppcastItem item;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("enclosure")) {
            const auto attrs = xml.attributes();
            for (const auto& a : attrs) {
                if (a.name() == QLatin1String("url")) {
                    item.enclosureUrl = a.value().toString();
                } else if (a.name() == QLatin1String("version") && item.version.isEmpty()) {
                    item.version = a.value().toString();
                } else if (a.name() == QLatin1String("shortVersionString") && !item.shortVersionString) {
                    item.shortVersionString = a.value().toString();
                }
            }
            xml.skipCurrentElement();
        } else if (name == QLatin1String("title")) {
            item.title = xml.readElementText().trimmed();
        } else if (name == QLatin1String("version")) {
            item.version = xml.readElementText().trimmed();
        } else if (name == QLatin1String("shortVersionString")) {
            item.shortVersionString = xml.readElementText().trimmed();
        } else if (name == QLatin1String("releaseNotesLink")) {
            item.releaseNotesLink = xml.readElementText().trimmed();
        } else if (name == QLatin1String("link")) {
            item.link = xml.readElementText().trimmed();
        } else if (name == QLatin1String("minimumSystemVersion")) {
            item.minimumSystemVersion = xml.readElementText().trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!item.version.isEmpty()) {
        out.push_back(std::move(item));
    }
}

} // namespace

QList<AppcastItem> parseAppcast(const QByteArray& data) {
    QXmlStreamReader xml(data);
    QList<AppcastItem> items;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rss")) {
        throw AppcastFormatError("Invalid update feed: not an RSS document");
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("channel")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("item")) {
                readItem(xml, items);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        throw AppcastFormatError("Invalid update feed: " + xml.errorString().toStdString() + " at line " +
                                 std::to_string(xml.lineNumber()));
    }
    return items;
}

int compareVersions(const QString& a, const QString& b) {
    static const QRegularExpression separators(QStringLiteral("[.\\-+_ ]"));
    const QStringList left = a.trimmed().split(separators, Qt::SkipEmptyParts);
    const QStringList right = b.trimmed().split(separators, Qt::SkipEmptyParts);
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString l = i < left.size() ? left[i] : QStringLiteral("0");
        const QString r = i < right.size() ? right[i] : QStringLiteral("0");
        bool lNum = false;
        bool rNum = false;
        const qulonglong lv = l.toULongLong(&lNum);
        const qulonglong rv = r.toULongLong(&rNum);
        if (lNum && rNum) {
            if (lv != rv) {
                return lv < rv ? -1 : 1;
            }
        } else if (const int c = QString::compare(l, r); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

} // namespace talvo
