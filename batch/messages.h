// The messages of a list's run, each in English (coolcalc writes them) and in
// Russian (the page shows them), in one table by their id.
//
//   MessageText(MessageId::kAtLineColumn, Language::kRussian,
//               {"3", "2", MessageText(MessageId::kBadGroup, Language::kRussian)})
//     == "Строка 3, столбец 2: группа должна быть от 1 до 6 или all"
//   Message{MessageId::kTooFewFields, {"2", "3"}}.Text(Language::kEnglish)
//     == "too few fields: 2 where the header has 3"
//
// %1, %2 and %3 in a text stand for the message's arguments, in either language
// in the order it needs them. The bad CSV messages follow a line ("line 3,
// column 2: ..."), so their Russian starts in lower case; the others stand alone.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace coolcalc {

enum class Language { kEnglish, kRussian };

enum class MessageId {
  kText,  // a text from elsewhere (the system's), as it is
  kAtLineColumn,
  kAtLine,
  kSecondColumn,
  kNoColumn,
  kNoHeader,
  kTooFewFields,
  kMoreFields,
  kBadGroup,
  kCarriageReturn,
  kQuoteInField,
  kQuoteNotClosed,
  kTextAfterQuote,
  kFileNotRead,
  kOutOfMemory,
};

struct MessageTexts {
  MessageId id;
  std::string_view english;
  std::string_view russian;
};

// In the order of MessageId.
inline constexpr MessageTexts kMessages[] = {
    {MessageId::kText, "%1", "%1"},
    {MessageId::kAtLineColumn, "line %1, column %2: %3", "Строка %1, столбец %2: %3"},
    {MessageId::kAtLine, "line %1: %2", "Строка %1: %2"},
    {MessageId::kSecondColumn, "a second '%1' column", "второй столбец «%1»"},
    {MessageId::kNoColumn, "the header has no '%1' column", "в заголовке нет столбца «%1»"},
    {MessageId::kNoHeader,
     "the header has no 'power', 'drop' or 'group' column with ',', ';' or a tab between its "
     "fields",
     "в заголовке нет столбцов power, drop и group, разделенных «,», «;» или табуляцией"},
    {MessageId::kTooFewFields, "too few fields: %1 where the header has %2",
     "полей меньше, чем в заголовке: %1 вместо %2"},
    {MessageId::kMoreFields, "more fields than the header's %1",
     "полей больше, чем в заголовке (%1)"},
    {MessageId::kBadGroup, "group must be 1 to 6 or all", "группа должна быть от 1 до 6 или all"},
    {MessageId::kCarriageReturn, "a carriage return without a line feed",
     "возврат каретки без перевода строки"},
    {MessageId::kQuoteInField, "a quote inside a field that does not start with one",
     "кавычка внутри поля, которое не начинается с кавычки"},
    {MessageId::kQuoteNotClosed, "the quoted field is never closed",
     "поле в кавычках не закрыто до конца файла"},
    {MessageId::kTextAfterQuote, "text after the closing quote",
     "текст после закрывающей кавычки"},
    {MessageId::kFileNotRead, "the file could not be read", "Файл не удалось прочитать"},
    {MessageId::kOutOfMemory, "out of memory", "Не хватило памяти"},
};

// The text of id in language, its %1..%9 replaced by args (a missing one by nothing).
inline std::string MessageText(MessageId id, Language language,
                               std::initializer_list<std::string_view> args = {}) {
  const MessageTexts& texts = kMessages[static_cast<std::size_t>(id)];
  const std::string_view text = language == Language::kEnglish ? texts.english : texts.russian;
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t arg = static_cast<std::size_t>(text[++i] - '1');
      if (arg < args.size()) result += args.begin()[arg];
    } else {
      result += text[i];
    }
  }
  return result;
}

// A message with its arguments, worded in either language when it is shown.
struct Message {
  MessageId id = MessageId::kText;
  std::vector<std::string> args;

  std::string Text(Language language) const {
    const auto arg = [this](std::size_t i) {
      return i < args.size() ? std::string_view(args[i]) : std::string_view();
    };
    return MessageText(id, language, {arg(0), arg(1), arg(2)});
  }
};

}  // namespace coolcalc
