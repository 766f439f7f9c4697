#ifndef SHOTTIMESCAN_H
#define SHOTTIMESCAN_H

#include <QString>

// The shooting time of a photo or RAW file as the single-order import and the
// RAW download read it: not by parsing EXIF, but by a bounded byte scan for
// the digits "2" and "0" followed by 17 characters (the date after its
// century: "13:05:12 14:22:33" for 2013:05:12 14:22:33).
//
// One step probes a byte; a "2" probes the next one, and a "0" after it takes
// the 17 bytes that follow, cut at their first NUL and trimmed: a hit. A NUL
// or white-space byte never counts. Steps count first bytes, not bytes read.
namespace ShotTimeScan {

// The import's scan: up to 500 steps from the start, the first hit wins;
// without one, up to 500 steps from offset 2000, the last hit wins.
// False only when the file cannot be opened; `time` is left as it was when
// nothing is found.
bool importScan(const QString &path, QString &time);

// The RAW download's scan: one pass of up to 500 steps from the start, the
// last hit wins.
bool rawScan(const QString &path, QString &time);

} // namespace ShotTimeScan

#endif // SHOTTIMESCAN_H
