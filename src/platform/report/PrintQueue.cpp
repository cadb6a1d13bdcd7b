#include "platform/report/PrintQueue.h"

#include <QFile>

#include <cups/cups.h>

namespace rpt {

namespace {
// The longest wait for the print service to take the connection (a server on another
// machine that does not answer).
const int ConnectWaitMs = 15000;
} // namespace

QueueAnswer sendToQueue(const QString &queue, const QString &pdfFile, const QString &title,
                        const QueueOptions &options)
{
    // An instance is a set of saved options on the same queue: the job goes to the queue.
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    QueueAnswer answer;
    // Connected first, so that a service that does not answer is told as such: the job's
    // own calls give it as an internal error, like a failure of the service itself.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectWaitMs,
                                nullptr);
    if (!http) {
        answer.kind = QueueAnswer::NoService;
        answer.words = QString::fromUtf8(cupsLastErrorString());
        return answer;
    }
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &[option, value] : options)
        count = cupsAddOption(option.constData(), value.constData(), count, &list);
    const int job = cupsPrintFile2(http, name.constData(), QFile::encodeName(pdfFile).constData(),
                                   title.toUtf8().constData(), count, list);
    cupsFreeOptions(count, list);
    if (job > 0) {
        httpClose(http);
        answer.jobId = job;
        return answer;
    }
    const ipp_status_t status = cupsLastError();
    answer.words = QString::fromUtf8(cupsLastErrorString());
    // A printer removed since it was chosen is not always answered as unknown: its absence
    // is asked for.
    cups_dest_t *dest = cupsGetNamedDest(http, name.constData(), nullptr);
    const bool known = dest != nullptr;
    cupsFreeDests(known ? 1 : 0, dest);
    httpClose(http);
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        answer.kind = QueueAnswer::NoService;
    else if (!known || status == IPP_STATUS_ERROR_NOT_FOUND)
        answer.kind = QueueAnswer::NoSuchQueue;
    else if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        answer.kind = QueueAnswer::NotAccepting;
    else
        answer.kind = QueueAnswer::Refused;
    return answer;
}

} // namespace rpt
