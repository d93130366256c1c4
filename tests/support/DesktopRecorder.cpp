#include "support/DesktopRecorder.h"

#include "utility/DesktopSeam.h"

DesktopRecorder::DesktopRecorder()
{
    DesktopSeam::setHandler([this](const QUrl& url) {
        m_opened << url;
        return m_accepts;
    });
}

DesktopRecorder::~DesktopRecorder()
{
    DesktopSeam::setHandler({});
}
