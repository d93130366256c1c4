// A report template's bytes: loaded as the report loads its template, and drawn
// on a page when accepted.

#include "fuzz/FuzzProgram.h"
#include "report/WmfPicture.h"

#include <QImage>
#include <QPainter>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzProgram::Editor(); // the application, for fonts and painting
    WmfPicture picture;
    if (!picture.Load(FuzzProgram::WriteFile(QStringLiteral("template.wmf"),
                                             reinterpret_cast<const char*>(data), size)))
        return 0;
    QImage page(210, 297, QImage::Format_Mono);
    QPainter painter(&page);
    (void)picture.Draw(painter, QRectF(0, 0, 210, 297));
    return 0;
}
