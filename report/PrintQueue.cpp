/*
 * Talks to the CUPS print system about one queue, named as "queue" or "queue/instance". The
 * constructor splits that name once into UTF-8 byte arrays for the C calls, and each later call
 * asks the server afresh. Send runs Refusal first, which reads the queue's IPP state and whether
 * it accepts jobs, and submits the PDF with fixed options only when no refusal comes back.
 * DefaultMedia reads the default paper the same way. Every refusal text goes through Reason, so it
 * starts with the name the caller gave. Names and DefaultName build the same name form from the
 * destination list.
 */
#include "report/PrintQueue.h"

#include <cups/cups.h>

#include <iterator>
#include <memory>

namespace {

// Releases a single destination from cupsGetNamedDest when used as a unique_ptr deleter.
struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
// Deletes an IPP response when its unique_ptr goes out of scope, so every return path frees it.
struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// The text of the last CUPS error, decoded from UTF-8.
QString LastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

PrintQueue::PrintQueue(const QString& name) : m_name(name)
{
    // indexOf gives -1 when there is no slash, and left(-1) returns the whole string. So "laser"
    // yields queue "laser" with an empty instance, and "laser/draft" yields "laser" and "draft".
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    m_queue = name.left(slash).toUtf8();
    if (slash >= 0)
        m_instance = name.mid(slash + 1).toUtf8();
}

QString PrintQueue::Reason(const QString& text) const
{
    return m_name + QStringLiteral(": ") + text;
}

std::optional<QString> PrintQueue::Refusal() const
{
    // An empty instance is passed as null. A null result means the name is unknown or the server
    // could not be reached.
    const std::unique_ptr<cups_dest_t, DestFree> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_queue.constData(),
                         m_instance.isEmpty() ? nullptr : m_instance.constData()));
    if (!dest)
        return Reason(LastError());

    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    char assembled[HTTP_MAX_URI];
    if (!uri) {
        httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr,
                         "localhost", 0, "/printers/%s", m_queue.constData());
        uri = assembled;
    }
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest frees the request itself, whether or not a response comes back.
    const std::unique_ptr<ipp_t, IppFree> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // Statuses up to IPP_STATUS_OK_CONFLICTING are successful ones. Anything above is reported
    // with the CUPS error text.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return Reason(LastError());

    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A missing attribute counts as neither stopped nor rejecting, so a queue that reports nothing
    // is taken to accept jobs.
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    const bool rejecting = accepting && !ippGetBoolean(accepting, 0);
    if (!stopped && !rejecting)
        return std::nullopt;

    // The words the queue was stopped or closed with ("Paused", "Out of paper"),
    // else its state's keyword.
    ipp_attribute_t* message =
        ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    const QString said =
        message ? QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed() : QString();
    if (!said.isEmpty())
        return Reason(said);
    ipp_attribute_t* reasons =
        ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD);
    const QString reason =
        reasons ? QString::fromUtf8(ippGetString(reasons, 0, nullptr)) : QString();
    // IPP reports the keyword none when there are no reasons, so it is not shown as one.
    if (!reason.isEmpty() && reason != QLatin1String("none"))
        return Reason(reason);
    // Last resort: the standard name of the stopped state, or of the not-accepting-jobs status
    // when the queue is not stopped but rejects jobs.
    return Reason(stopped ? QString::fromUtf8(ippEnumString("printer-state", IPP_PSTATE_STOPPED))
                          : QString::fromUtf8(ippErrorString(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)));
}

std::optional<QString> PrintQueue::Send(const QString& pdfFile, const QString& title,
                                        const QString& media) const
{
    // A stopped queue would keep the job and print it whenever it is started
    // again, long after the user was told it was printed.
    if (std::optional<QString> refusal = Refusal())
        return refusal;

    const QByteArray mediaName = media.toUtf8();
    int count = 0;
    cups_option_t* options = nullptr;
    // cupsAddOption may reallocate the array and returns the new count, so both are carried from
    // call to call.
    count = cupsAddOption("media", mediaName.constData(), count, &options);
    count = cupsAddOption("print-color-mode", "monochrome", count, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    // Millimetres on the page stay millimetres on paper.
    count = cupsAddOption("print-scaling", "none", count, &options);
    // The file name is encoded for the local file system and the title as UTF-8. Their temporary
    // byte arrays live until the call returns.
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, m_queue.constData(), pdfFile.toLocal8Bit().constData(),
                       title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // CUPS returns job id 0 when no job was created.
    if (job <= 0)
        return Reason(LastError());
    return std::nullopt;
}

QString PrintQueue::DefaultMedia() const
{
    // Unlike Refusal, this always addresses the queue on the local server.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", m_queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"media-default", "media-col-default"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    const std::unique_ptr<ipp_t, IppFree> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // Without a response the media stays unknown, and the result is empty.
    if (!response)
        return {};
    ipp_attribute_t* media = ippFindAttribute(response.get(), "media-default", IPP_TAG_KEYWORD);
    QString name = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
    if (!name.isEmpty())
        return name;
    // A queue described by a PPD names no media, but gives its size (in
    // hundredths of a millimetre).
    ipp_attribute_t* collection =
        ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* col = collection ? ippGetCollection(collection, 0) : nullptr;
    ipp_attribute_t* sizeAttribute =
        col ? ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!size)
        return {};
    ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER);
    ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER);
    if (!x || !y)
        return {};
    // Sizes are in hundredths of a millimetre, so 21000 by 29700 comes back as iso_a4_210x297mm.
    pwg_media_t* known = pwgMediaForSize(ippGetInteger(x, 0), ippGetInteger(y, 0));
    return known && known->pwg ? QString::fromUtf8(known->pwg) : QString();
}

QStringList PrintQueue::Names()
{
    cups_dest_t* dests = nullptr;
    // cupsGetDests2 allocates the list, and it is freed once the names are copied out.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        // This is the form the constructor splits, so any name from here can be handed back to it.
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        names << name;
    }
    cupsFreeDests(count, dests);
    return names;
}

QString PrintQueue::DefaultName()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    // With a null name and instance, cupsGetDest picks the default destination from the list. When
    // there is none, the name stays empty.
    if (const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests)) {
        name = QString::fromUtf8(dest->name);
        if (dest->instance)
            name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    }
    cupsFreeDests(count, dests);
    return name;
}
