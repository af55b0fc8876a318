// Sample texts for typing through XTest: a paragraph in each language, as a dictation would produce it.
#pragma once

#include <string>
#include <vector>

namespace talvo::bench {

struct TypingSample {
    const char* language;
    std::string utf8;
};

inline std::vector<TypingSample> typingSamples() {
    return {
        {"ASCII (reference)",
         "The quick brown fox jumps over the lazy dog. Please send the report to the team "
         "tomorrow morning, and copy the minutes of the meeting into the shared folder."},
        {"German", "Bitte schicke den Bericht morgen früh an das Team. Die Größe der Übersicht ist für "
                   "Äpfel, Öl und Straßenbäume gleich; wir prüfen später, ob die Maße stimmen."},
        {"French", "Le garçon a répondu à la lettre où l'élève décrivait l'été à la forêt; ça a été très "
                   "apprécié, même par les maîtres d'hôtel naïfs et leurs cœurs dévoués."},
        {"Polish", "Zażółć gęślą jaźń. Świetny pomysł: łódź płynęła przez jezioro, a źródło wody było "
                   "czyste; żółw i ćma spotkali się na łące przy starym dębie."},
        {"Greek", "Η γρήγορη καφέ αλεπού πηδά πάνω από το τεμπέλικο σκυλί. Παρακαλώ στείλτε την αναφορά "
                  "στην ομάδα αύριο το πρωί, μαζί με τα πρακτικά της συνάντησης."},
        {"CJK", "今天下午三点在会议室开会，请大家准时参加。会议将讨论下个季度的计划和预算。明日の朝、報告書を"
                "チームに送ってください。会議の議事録も共有フォルダに入れてください。"},
    };
}

} // namespace talvo::bench
