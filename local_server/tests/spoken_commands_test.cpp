/*
 * Checks that applySpokenCommands turns spoken punctuation and line-break phrases, in English and
 * German, into their characters, attaching punctuation to the previous word without a space.
 */
#include "local_server/speech/spoken_commands.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SpokenCommands, BecomeTheirCharacters) {
    // "a line of text" shows that the word "line" alone does nothing, only the full phrase does;
    // empty input stays empty.
    const std::vector<std::pair<QString, QString>> cases{
        {u"hello comma world period"_s, u"hello, world."_s},
        {u"first line new line second line"_s, u"first line\nsecond line"_s},
        {u"erste zeile neue zeile zweite zeile punkt"_s, u"erste zeile\nzweite zeile."_s},
        {u"hallo komma welt punkt"_s, u"hallo, welt."_s},
        {u"really question mark new paragraph yes exclamation mark"_s, u"really?\n\nyes!"_s},
        {u"new line hello"_s, u"\nhello"_s},
        {u"a line of text"_s, u"a line of text"_s},
        {u""_s, u""_s},
    };
    for (const auto& [words, expected] : cases) {
        EXPECT_EQ(local_server::applySpokenCommands(words), expected) << words.toStdString();
    }
}
