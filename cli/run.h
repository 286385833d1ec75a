// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// How data moves through the command line:
//
//   FILE (CSV, read in chunks and cut into pieces of whole records, or a .hpdproj read
//   whole)
//     -> RunRows (row_pipeline.h), a pipeline that pulls the pieces or batches of rows
//        from the input one after another, reads each piece into rows of nine cell
//        texts with their line numbers, runs hpd::EvaluateRow of each row and formats
//        its output lines (report/csv_writer.h) on every core, and delivers the rows in
//        input order
//     -> in order: a repeated source-and-gas pair flagged, every bad cell reported on
//        standard error, each good row's line written to standard output (the lines of
//        a batch's consecutive good rows in one write, before any message of a later
//        row) and to the --csv file as it comes
//     -> at the end, when asked for (--summary, --pdf, --xlsx, --save, --receptors, --kml,
//        --geojson, --dxf): the
//        rows kept and put together by hpd::Summarize, the per-source lines, the
//        receptor table of the site and the files
//     -> the files put in place when the run ends with status 0 or 1, none with status 2
//        (an input, usage or output failure); exit status.

#include <QString>

#include <array>

namespace hpd::cli {

// The exit status, as diff and grep use it.
enum ExitStatus : int {
    kAllGood = 0, // every row good and solved
    kBadRows = 1, // some row bad, faulted or unsolved: the good ones were written
    kFailure = 2, // misuse, an unreadable or malformed input, an output not written
};

struct Options {
    QString input;        // a path, or "-" for standard input
    bool summary = false; // one line per source instead of per row
    bool noRaise = false; // the several-gases rule off, whatever the file says
    QString pdf;          // the files to write; empty when not asked for
    QString xlsx;
    QString csv;
    QString save;
    QString plan; // the site plan's drawing, .png, .pdf or .svg
    // The receptor table of the project file's site: a CSV file, or "-" for standard
    // output, where it replaces the per-row output as --summary does.
    QString receptors;
    // The site on the map (KML, GeoJSON: the site needs a geo-reference) and in CAD (DXF).
    QString kml;
    QString geojson;
    QString dxf;
    bool sheets = false; // the PDF adds every row's calculation sheet
    int jobs = 0;        // threads for the rows; 0 for one per core
};

// An output drawn from a project file's site, with its option's name, and whether it
// places the site on the earth (and so needs its geo-reference).
struct SiteOutput {
    const QString* path;
    const char* name;
    bool onTheMap;
};
[[nodiscard]] std::array<SiteOutput, 5> SiteOutputs(const Options& options);

// Runs the command line's work and returns its exit status. Writes to standard
// output and standard error.
[[nodiscard]] int Run(const Options& options);

} // namespace hpd::cli
