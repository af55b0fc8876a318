// Sample texts for typing through XTest: a paragraph in each language, as a dictation would produce it.
#pragma once

#include <string>
#include <vector>

namespace talvo::bench {

// One sample to type: language is the label printed at the start of each result row, and utf8 is
// the exact text the field must hold afterwards for the row to show "yes".
struct TypingSample {
    const char* language;
    std::string utf8;
};

// Builds a fresh list on each call. The order matters: the benchmarks take the first sample's rate
// as the ASCII reference and divide every later rate by it, so the ASCII sample must stay first.
// Any text containing a character missing from the keymap exercises the spare-key remapping path.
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
        // More different characters than the spare keycodes hold at once: typed in several batches.
        {"CJK, long",
         "各位同事，大家好。关于下个季度的工作安排，我想先简单说明几点。第一，新产品的设计方案已经基本完成，"
         "请研发部门在月底之前提交详细的测试报告。第二，市场部需要根据客户的反馈调整宣传策略，重点关注年轻"
         "用户。第三，财务部门请核对上半年的支出情况，并提出节约成本的具体建议。来週の火曜日に東京支社の担当"
         "者と打ち合わせを行います。資料は前日までに共有フォルダへ保存してください。다음 주 회의 일정은 "
         "금요일 "
         "오후 두 시로 변경되었습니다."},
    };
}

} // namespace talvo::bench
