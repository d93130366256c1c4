/*
 * Points DesktopSeam's URL handler and viewer query at this recorder while it lives, answering
 * from its settings, and clears both when it is destroyed.
 */
#include "support/DesktopRecorder.h"

#include "utility/DesktopSeam.h"

DesktopRecorder::DesktopRecorder()
{
    DesktopSeam::setHandler([this](const QUrl& url) {
        m_opened << url;
        return m_accepts;
    });
    DesktopSeam::setViewerQuery(
        [this](const QString& mimeType) { return m_viewers.contains(mimeType); });
}

DesktopRecorder::~DesktopRecorder()
{
    DesktopSeam::setHandler({});
    DesktopSeam::setViewerQuery({});
}
