// The one painter of prepared pages: the preview, the printer and PDF files all draw
// through it, so what the user sees is what prints.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportPages.h"

class QPainter;
class QPrinter;

namespace rpt {

// Paints a page with the painter's origin at the paper's top left corner, `scale` device
// pixels per report pixel. Fonts keep their point sizes on any device.
void paintPage(QPainter &painter, const Page &page, qreal scaleX, qreal scaleY);

// What came of a print: done, or where it failed.
struct PrintOutcome {
    enum Failure {
        None,
        NotOpened,     // the printer (or its file) could not be opened: nothing went out
        Painting,      // the pages could not all be written (a full disk): nothing was kept
        Refused,       // the print service made no job: `words` says why
        NotAccepting,  // the printer's queue refuses jobs
        PrinterGone,   // no printer of that name any more
        NoService,     // the print service did not answer
    };
    Failure failure = None;
    QString words;  // the print service's own words, when it made no job
    explicit operator bool() const { return failure == None; }
};

// Prints pages `settings.firstPage` to `settings.lastPage` (0: first and last) in
// `settings.copies` copies on the printer as it is set up (its name is not changed here):
// into its PDF file, or as a job of the print service whose answer is read. A file is
// kept only once it is whole.
PrintOutcome printPages(const PreparedReport &pages, QPrinter &printer, const PrinterSettings &settings);

// The printer of the program's prints: "Configuration de l'imprimante" and every print
// dialog set it up, and each print starts from the choice made last (at first, the
// system's default printer). Lives until the application ends.
QPrinter &programPrinter();
// Back to the system's default printer (tests).
void forgetProgramPrinter();

// Writes every page to a PDF file. Returns false when the file cannot be written whole;
// nothing is then left under its name.
bool exportPdf(const PreparedReport &pages, const QString &fileName);

} // namespace rpt
