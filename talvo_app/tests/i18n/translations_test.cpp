// The committed translations against the sources: lupdate run over the sources into a copy of the
// committed English file must find nothing new (every text translated) and drop nothing (no stale text).
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// all holds every message as "context: source"; unfinished holds those whose translation is still
// missing.
struct Messages {
    QStringList all;
    QStringList unfinished;
};

// Walks the start elements in document order: a name element sets the current context, a source
// element builds the key from it, and a translation element is judged against the last source
// read. A context "RecordStatus" with the source "Aufnahme beendet" gives "RecordStatus: Aufnahme
// beendet".
Messages readTs(const QString& path) {
    QFile file(path);
    // EXPECT rather than ASSERT because the function returns a value; when the file cannot be
    // opened the result is empty, and the caller's size check then fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    Messages messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = context + QStringLiteral(": ") + xml.readElementText();
            messages.all << source;
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const bool empty = xml.readElementText().isEmpty();
            // A translation counts as missing when it is marked unfinished, even if it has text,
            // or when it is empty and not marked vanished.
            if (type == QLatin1String("unfinished") || (empty && type != QLatin1String("vanished"))) {
                messages.unfinished << source;
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

TEST(Translations, EnglishIsCompleteAndInStepWithTheSources) {
    const QString committed = QStringLiteral(TALVO_TRANSLATIONS_DIR "/talvo_en.ts");
    const Messages before = readTs(committed);
    // More than 200 messages shows that the real translation file was read, not an empty or
    // near-empty one.
    EXPECT_GT(before.all.size(), 200);
    EXPECT_TRUE(before.unfinished.isEmpty()) << "untranslated:\n"
                                             << before.unfinished.join(u'\n').toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // lupdate writes into a copy, so the committed file is never changed by the test.
    const QString copy = dir.filePath(QStringLiteral("talvo_en.ts"));
    ASSERT_TRUE(QFile::copy(committed, copy));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.setWorkingDirectory(QStringLiteral(TALVO_SOURCE_DIR));
    // -no-obsolete drops texts that are gone from the sources, so any message in the committed
    // file that is missing from the copy is stale; -locations none keeps source positions out of
    // the file.
    lupdate.start(QStringLiteral(TALVO_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-extensions"), QStringLiteral("cpp,h"), QStringLiteral("-source-language"),
                   QStringLiteral("de_DE"), QStringLiteral("-target-language"), QStringLiteral("en_US"),
                   QStringLiteral("talvo_app/src"), QStringLiteral("packages"), QStringLiteral("-ts"), copy});
    // Allows lupdate up to 120 seconds to scan both source trees.
    ASSERT_TRUE(lupdate.waitForFinished(120'000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const Messages after = readTs(copy);
    EXPECT_TRUE(after.unfinished.isEmpty())
        << "texts in the sources missing from talvo_en.ts (build the talvo_lupdate target, then translate):\n"
        << after.unfinished.join(u'\n').toStdString();
    // Every message in the committed file that the updated copy no longer holds.
    QStringList stale;
    for (const QString& message : before.all) {
        if (!after.all.contains(message)) {
            stale << message;
        }
    }
    EXPECT_TRUE(stale.isEmpty()) << "texts no longer in the sources:\n" << stale.join(u'\n').toStdString();
}

} // namespace
