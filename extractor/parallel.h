#pragma once
// Parallel extraction by worker processes: the master shares out the images of a batch
// among N copies of qvrX, each started as "qvrX <template> xc <job list> <i> <N>". The
// processes share nothing but files: the job lists in the batch folder, one marker file
// per worker beside the template (it exists while that worker runs) and the sheets' .kat
// files. This is the part without a window: the share-out, the file names, the argument
// list, the watch text and the pinning of a worker to its processor.
#include <filesystem>
#include <string>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;

// The images of a batch folder a parallel batch shares out: those of the first of *.gif,
// *.jpg, *.png, *.bmp that has a match (extensions matched ignoring case), in name order;
// the same images a single-process walk of that folder reads. Names without folder.
std::vector<std::string> ParallelImageNames(const fs::path& batchFolder);

// The lists of N workers: share = count div N; list i < N-1 takes the names at positions
// i*share .. (i+1)*share-1, the last list takes the rest. With fewer names than workers
// every list but the last is empty. N below 1 counts as 1.
std::vector<std::vector<std::string>> SplitJobLists(const std::vector<std::string>& names,
                                                    int workers);

// The number of processors this process may run on (its affinity set), at least 1.
int AllowedProcessorCount();
// The number of workers: the processors, or the smaller of them and the chosen count when
// "Set" is ticked (a chosen count below 1 is not used).
int EffectiveProcessorCount(int processors, bool setCount, int chosenCount);

// The folder a parallel batch reads: <dir>/<name> beside the template <dir>/<name>.qvr, in
// the spelling that exists on disk.
fs::path ParallelBatchFolder(const fs::path& templatePath);
// Worker i's job list: <batch>/job_<i>.txt.
fs::path JobListFile(const fs::path& batchFolder, int index);
// Worker i's marker: the template's folder followed by the decimal index, no extension.
fs::path JobMarkerFile(const fs::path& templatePath, int index);

// The arguments of worker i of n (after the program): template, "xc", job list, i, n.
std::vector<std::string> WorkerArguments(const fs::path& templatePath, const fs::path& jobList,
                                         int index, int count);

// The watch's text in the status bar: the workers still running, a turning bar ("\" at
// odd ticks, "/" at even ones) and the seconds: "2 \ 7", "2 / 8".
std::string WatchText(int running, int tick);

// Writes every job list and its marker (one image name per line, CRLF). False with a
// message when a file cannot be written; files already written are removed again.
bool WriteJobFiles(const fs::path& templatePath, const fs::path& batchFolder,
                   const std::vector<std::vector<std::string>>& lists, std::string& message);

// The markers of workers 0..count-1 that still exist.
int MarkersLeft(const fs::path& templatePath, int count);
// Removes worker i's marker when it is a plain file.
void RemoveMarker(const fs::path& templatePath, int index);

// The number of .kat files of a batch (its unik folder).
int CountKatFiles(const fs::path& batchFolder);

// The sheets of the catalogue a parallel batch built that could not be read (their workers
// said why on their own standard error only): one line for each that names its file and,
// when that is no file a picture can be read from (a link to nothing, a pipe, a folder),
// says what it is.
std::vector<std::string> UnreadSheetReasons(const std::vector<std::string>& sheetLines,
                                            const fs::path& batchFolder);

// Whether a template reads handwritten numbers (a number field with cells), which its
// workers read with the program folder's handwriting rule list.
bool ReadsHandwrittenNumbers(const TemplateModel& model);
// The sheets of the catalogue a parallel batch built that were read: neither unreadable
// nor read without their frame.
int ReadSheetCount(const std::vector<std::string>& sheetLines);

// The start delay between workers from the first line of the preset file ("jeda" in the
// program folder), in milliseconds; fallback when the file is missing or holds no number.
int ReadStartDelay(const fs::path& presetFile, int fallback);
// A start delay from the options' text ("400"); fallback when it is no number. Negative
// values count as 0.
int StartDelayFromText(const std::string& text, int fallback);

// Pins the calling process to the index-th processor of the set it may run on (counted
// round when the index is past its end). False, with the reason, when the system refused;
// a refused pin is no error for a worker, which then runs wherever the system puts it.
bool PinToProcessor(int index, std::string* why = nullptr);
// The processor that index picks among the allowed ones, -1 when none is allowed.
int PickProcessor(const std::vector<int>& allowed, int index);

}  // namespace qvr
