// Hands a print job to the system's print service (CUPS) and reads its answer: a queue
// that refuses jobs, a printer removed meanwhile or a service that does not answer must
// reach the user, where Qt's own printing drops CUPS's answer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace rpt {

// What the print service answered to a job.
struct QueueAnswer {
    enum Kind {
        Queued,        // the job exists (a stopped queue keeps it until it starts again)
        NotAccepting,  // the queue refuses new jobs
        NoSuchQueue,   // no printer of that name (removed since it was chosen)
        NoService,     // the print service did not answer
        Refused,       // any other refusal: `words` says it
    };
    Kind kind = Queued;
    int jobId = 0;
    QString words;  // the print service's own words, when no job was made
};

// Option names and values as CUPS takes them ("copies", "2").
using QueueOptions = QList<QPair<QByteArray, QByteArray>>;

// Sends the PDF file `pdfFile` to the queue `queue` ("name" or "name/instance") as one
// job titled `title`. Waits for the service's answer.
QueueAnswer sendToQueue(const QString &queue, const QString &pdfFile, const QString &title,
                        const QueueOptions &options);

} // namespace rpt
