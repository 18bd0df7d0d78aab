#pragma once
// Comma text: the one rule by which every list in templates, options and result lines is
// split and joined.
//
// Splitting: leading blanks and control characters are skipped; an item ends at a comma or
// at a blank or control character unless it starts with a double quote, in which case it
// runs to the closing quote and a doubled quote inside stands for one quote. A comma at the
// very end yields one empty last item. An empty text gives no items.
//
// Joining: items are separated by ","; an item is put in double quotes (inner quotes
// doubled) only when it holds a blank, a control character, a comma or a double quote.
// A list of one empty item is written as "".
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

std::vector<std::string> SplitCommaText(std::string_view text);
// The same split of a text that holds no double quote, into items that point into the text
// (nothing copied, for lists read in bulk); items is cleared first.
void SplitUnquotedCommaText(std::string_view text, std::vector<std::string_view>& items);
std::string JoinCommaText(const std::vector<std::string>& items);
// One item as it stands in joined comma text (quoted when needed).
std::string QuoteCommaItem(std::string_view item);

}  // namespace qvr
