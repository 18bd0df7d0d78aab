#pragma once
// The field separator of the catalogues that analyses write beside the full catalogue (the
// class sub-scores, the range groups). It is fixed, so a catalogue written on one machine
// reads the same on another whatever their locales; numbers in it are written with ".".
namespace qvr {

inline constexpr char kCatalogueListSeparator = ',';

}  // namespace qvr
