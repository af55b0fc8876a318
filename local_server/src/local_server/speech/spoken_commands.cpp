/*
 * Rewrites a space-separated word string by replacing spoken punctuation and line-break phrases,
 * English and German, with their symbols. Words are compared case-insensitively against the table;
 * the first matching entry wins and its words are consumed together.
 */
#include "local_server/speech/spoken_commands.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

struct Command {
    QStringList words;
    QString text;
    bool lineBreak;
};

// Table order decides ties: the first entry that matches at a position is used.
const std::array<Command, 16>& commands() {
    static const std::array<Command, 16> table{{
        {{u"new"_s, u"paragraph"_s}, u"\n\n"_s, true},
        {{u"neuer"_s, u"absatz"_s}, u"\n\n"_s, true},
        {{u"new"_s, u"line"_s}, u"\n"_s, true},
        {{u"neue"_s, u"zeile"_s}, u"\n"_s, true},
        {{u"question"_s, u"mark"_s}, u"?"_s, false},
        {{u"exclamation"_s, u"mark"_s}, u"!"_s, false},
        {{u"full"_s, u"stop"_s}, u"."_s, false},
        {{u"period"_s}, u"."_s, false},
        {{u"punkt"_s}, u"."_s, false},
        {{u"comma"_s}, u","_s, false},
        {{u"komma"_s}, u","_s, false},
        {{u"colon"_s}, u":"_s, false},
        {{u"doppelpunkt"_s}, u":"_s, false},
        {{u"semicolon"_s}, u";"_s, false},
        {{u"fragezeichen"_s}, u"?"_s, false},
        {{u"ausrufezeichen"_s}, u"!"_s, false},
    }};
    return table;
}

bool matchesAt(const QStringList& words, qsizetype at, const QStringList& phrase) {
    if (at + phrase.size() > words.size()) return false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        if (words[at + i].compare(phrase[i], Qt::CaseInsensitive) != 0) return false;
    }
    return true;
}

} // namespace

QString applySpokenCommands(const QString& words) {
    // SkipEmptyParts ignores repeated spaces; an empty input gives an empty result.
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    QString out;
    bool atLineStart = true;
    for (qsizetype i = 0; i < list.size();) {
        const Command* found = nullptr;
        for (const auto& command : commands()) {
            if (matchesAt(list, i, command.words)) {
                found = &command;
                break;
            }
        }
        if (found) {
            out += found->text;
            // After a line break the next word gets no leading space; after punctuation it does.
            atLineStart = found->lineBreak;
            i += found->words.size();
            continue;
        }
        // Example: "hello comma new line world" gives "hello,\nworld"; the comma attaches without
        // a space and "world" starts flush after the break.
        if (!atLineStart) out += u' ';
        out += list[i];
        atLineStart = false;
        ++i;
    }
    return out;
}

} // namespace local_server
