#pragma once
// The result tables as HTML pages: the scoring result of an examination (number, ID,
// name, right and wrong counts, score per sheet) and the grouped raw data. Each page is
// one line; every cell text is escaped, since IDs and names come from scans and typing.
#include <filesystem>
#include <string>
#include <string_view>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowHost;
class DataCommandOutputs;

// "&", "<", ">" and '"' as entities.
std::string HtmlEscape(std::string_view text);

// The scoring result page: a row per sheet of IdGrid below its fixed rows, numbered from 1,
// with True, False and Score from ScoreGrid's columns 0 to 2 of the same row.
std::string ScoreHtml(const StringGrid& idGrid, const StringGrid& scoreGrid, const std::string& date,
                      const std::string& time);
// The grouped data page: GroupGrid's columns from 2, its rows from 1.
std::string ResultHtml(const StringGrid& groupGrid, const std::string& date, const std::string& time);

// The locale's short date and long time of now.
std::string HtmlPageDate();
std::string HtmlPageTime();

// Writes the page as print.html in folder (replacing it) and opens it. When the file cannot
// be written the user is told and nothing is opened. Returns the file written, or empty.
std::filesystem::path WriteAndOpenHtml(const std::string& page, const std::filesystem::path& folder,
                                       DataWindowHost& host, DataCommandOutputs& outputs);

}  // namespace qvr
