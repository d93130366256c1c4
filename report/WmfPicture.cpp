#include "report/WmfPicture.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtEndian>

#include <algorithm>

// libwmf's headers define U8, U16, S16, U32 and friends as macros: after Qt.
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

namespace {

// What one play of the metafile draws on and what it found.
struct Player {
    QPainter* painter = nullptr; // none while checking
    QRectF target;               // where the header's frame goes, in painter units
    QTransform map;              // metafile device units to painter units
    double scale = 1.0;          // lengths: metafile device units to painter units
    bool refused = false;
};

Player& PlayerOf(wmfAPI* api)
{
    return *static_cast<Player*>(api->device_data);
}

QColor Colour(const wmfRGB* rgb)
{
    return QColor(rgb->r, rgb->g, rgb->b);
}

QFont FontOf(const wmfFont* font)
{
    QFont qfont(QString::fromLatin1(font->lfFaceName ? font->lfFaceName : ""));
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setBold(font->lfWeight >= 600);
    qfont.setItalic(font->lfItalic != 0);
    return qfont;
}

// The pen and brush of the device context; an open shape gets no brush.
void UseDc(Player& player, const wmfDC* dc, bool filled)
{
    QPainter& painter = *player.painter;
    const wmfPen* pen = WMF_DC_PEN(dc);
    if (WMF_PEN_STYLE(pen) == PS_NULL) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(Colour(WMF_PEN_COLOR(pen)));
        qpen.setWidthF(std::max(WMF_PEN_WIDTH(pen) * player.scale, 0.0));
        qpen.setJoinStyle(Qt::MiterJoin);
        switch (WMF_PEN_STYLE(pen)) {
        case PS_DASH: qpen.setStyle(Qt::DashLine); break;
        case PS_DOT: qpen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: qpen.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: qpen.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
        painter.setPen(qpen);
    }
    const wmfBrush* brush = WMF_DC_BRUSH(dc);
    if (!filled || WMF_BRUSH_STYLE(brush) == BS_NULL)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(Colour(WMF_BRUSH_COLOR(brush)));
}

QPointF Point(const Player& player, const wmfD_Coord& c)
{
    return player.map.map(QPointF(c.x, c.y));
}

QPolygonF Polygon(const Player& player, const wmfD_Coord* points, unsigned count)
{
    QPolygonF polygon;
    for (unsigned i = 0; i < count; ++i)
        polygon << Point(player, points[i]);
    return polygon;
}

void Nothing(wmfAPI*) {}
void NoUserData(wmfAPI*, wmfUserData_t*) {}
void NoBitmap(wmfAPI*, wmfBMP*) {}

// Record kinds a page template has no use for: the metafile is refused.
void Refuse(wmfAPI* api)
{
    PlayerOf(api).refused = true;
}
void RefuseFlood(wmfAPI* api, wmfFlood_t*)
{
    Refuse(api);
}
void RefusePixel(wmfAPI* api, wmfDrawPixel_t*)
{
    Refuse(api);
}
void RefuseArc(wmfAPI* api, wmfDrawArc_t*)
{
    Refuse(api);
}
void RefuseRop(wmfAPI* api, wmfROP_Draw_t*)
{
    Refuse(api);
}
void RefuseBitmapDraw(wmfAPI* api, wmfBMP_Draw_t*)
{
    Refuse(api);
}
void RefuseBitmapRead(wmfAPI* api, wmfBMP_Read_t* read)
{
    read->bmp.data = nullptr;
    Refuse(api);
}
void RefuseRegion(wmfAPI* api, wmfPolyRectangle_t*)
{
    Refuse(api);
}
// The player resets the clip with an empty region; a real clip is refused.
void Clip(wmfAPI* api, wmfPolyRectangle_t* region)
{
    if (region->count > 0)
        Refuse(api);
}

void DrawEllipse(wmfAPI* api, wmfDrawArc_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, true);
    p.painter->drawEllipse(QRectF(Point(p, d->TL), Point(p, d->BR)).normalized());
}

void DrawLine(wmfAPI* api, wmfDrawLine_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, false);
    p.painter->drawLine(Point(p, d->from), Point(p, d->to));
}

void PolyLine(wmfAPI* api, wmfPolyLine_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, false);
    p.painter->drawPolyline(Polygon(p, d->pt, d->count));
}

Qt::FillRule FillRule(const wmfDC* dc)
{
    return WMF_DC_POLYFILL(dc) == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

void DrawPolygon(wmfAPI* api, wmfPolyLine_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, true);
    p.painter->drawPolygon(Polygon(p, d->pt, d->count), FillRule(d->dc));
}

void DrawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, true);
    QPainterPath path;
    path.setFillRule(FillRule(d->dc));
    for (unsigned i = 0; i < d->npoly; ++i)
        path.addPolygon(Polygon(p, d->pt[i], d->count[i]));
    path.closeSubpath();
    p.painter->drawPath(path);
}

void DrawRectangle(wmfAPI* api, wmfDrawRectangle_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    UseDc(p, d->dc, true);
    const QRectF rect = QRectF(Point(p, d->TL), Point(p, d->BR)).normalized();
    if (d->width > 0 || d->height > 0)
        p.painter->drawRoundedRect(rect, d->width * p.scale / 2, d->height * p.scale / 2);
    else
        p.painter->drawRect(rect);
}

// The player hands over the text's start on its base line, already aligned.
void DrawText(wmfAPI* api, wmfDrawText_t* d)
{
    Player& p = PlayerOf(api);
    if (!p.painter)
        return;
    QFont font = FontOf(WMF_DC_FONT(d->dc));
    font.setPixelSize(std::max(1, qRound(d->font_height * p.scale)));
    p.painter->setFont(font);
    p.painter->setPen(Colour(WMF_DC_TEXTCOLOR(d->dc)));
    p.painter->drawText(Point(p, d->pt), QString::fromLatin1(d->str));
}

void MapFont(wmfAPI*, wmfFont* font)
{
    font->user_data = nullptr;
}

// Width of the text in points for a font of one point.
float StringWidth(wmfAPI*, wmfFont* font, char* text)
{
    constexpr int size = 1000;
    QFont qfont = FontOf(font);
    qfont.setPixelSize(size);
    return static_cast<float>(QFontMetricsF(qfont).horizontalAdvance(QString::fromLatin1(text)) /
                              size);
}

void SetUp(wmfAPI* api)
{
    auto* functions =
        static_cast<wmfFunctionReference*>(wmf_calloc(api, 1, sizeof(wmfFunctionReference)));
    auto* fonts = static_cast<wmfFontData*>(wmf_calloc(api, 1, sizeof(wmfFontData)));
    if (api->err != wmf_E_None)
        return;
    functions->device_open = Nothing;
    functions->device_close = Nothing;
    functions->device_begin = Nothing;
    functions->device_end = Nothing;
    functions->flood_interior = RefuseFlood;
    functions->flood_exterior = RefuseFlood;
    functions->draw_pixel = RefusePixel;
    functions->draw_pie = RefuseArc;
    functions->draw_chord = RefuseArc;
    functions->draw_arc = RefuseArc;
    functions->draw_ellipse = DrawEllipse;
    functions->draw_line = DrawLine;
    functions->poly_line = PolyLine;
    functions->draw_polygon = DrawPolygon;
    functions->draw_polypolygon = DrawPolyPolygon;
    functions->draw_rectangle = DrawRectangle;
    functions->rop_draw = RefuseRop;
    functions->bmp_draw = RefuseBitmapDraw;
    functions->bmp_read = RefuseBitmapRead;
    functions->bmp_free = NoBitmap;
    functions->draw_text = DrawText;
    functions->udata_init = NoUserData;
    functions->udata_copy = NoUserData;
    functions->udata_set = NoUserData;
    functions->udata_free = NoUserData;
    functions->region_frame = RefuseRegion;
    functions->region_paint = RefuseRegion;
    functions->region_clip = Clip;
    api->function_reference = functions;
    fonts->map = MapFont;
    fonts->stringwidth = StringWidth;
    api->font_data = fonts;
}

// libwmf sets aside room for the largest record the metafile's header announces
// before it reads a record: a header announcing a record longer than the whole
// file (a damaged file) would have it ask for gigabytes. Only placeable metafiles
// are played.
bool HeaderFitsFile(const QByteArray& data)
{
    constexpr quint32 PlaceableKey = 0x9AC6CDD7;
    constexpr int MaxRecordAt = 22 + 12; // placeable header, then the metafile header's field
    if (data.size() < MaxRecordAt + 4 ||
        qFromLittleEndian<quint32>(data.constData()) != PlaceableKey)
        return false;
    const quint32 maxRecordWords = qFromLittleEndian<quint32>(data.constData() + MaxRecordAt);
    return maxRecordWords <= quint64(data.size()) / 2;
}

// Plays data with player: the frame of the placeable header, in millimetres,
// goes to frameMm. With a placeable header libwmf hands over points. False when
// libwmf fails or a refused record kind is met.
bool Play(QByteArray data, Player& player, QRectF& frameMm)
{
    wmfAPI_Options options{};
    options.function = SetUp;
    wmfAPI* api = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_lite_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_lite_destroy(api);
        return false;
    }
    api->device_data = &player;
    wmfD_Rect bounds{};
    bool ok = wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), data.size()) ==
                  wmf_E_None &&
              wmf_scan(api, 0, &bounds) == wmf_E_None && api->File->placeable &&
              api->File->pmh->Inch > 0;
    if (ok) {
        const wmfPlaceableMetaHeader* header = api->File->pmh;
        const double mmPerUnit = 25.4 / header->Inch;
        frameMm = QRectF(QPointF(header->Left * mmPerUnit, header->Top * mmPerUnit),
                         QPointF(header->Right * mmPerUnit, header->Bottom * mmPerUnit))
                      .normalized();
        ok = !frameMm.isEmpty();
    }
    if (ok && player.painter) {
        constexpr double pointsPerMm = 72 / 25.4;
        const QRectF& target = player.target;
        player.scale = target.width() / (frameMm.width() * pointsPerMm);
        player.map =
            QTransform::fromTranslate(-frameMm.left() * pointsPerMm, -frameMm.top() * pointsPerMm) *
            QTransform::fromScale(player.scale,
                                  target.height() / (frameMm.height() * pointsPerMm)) *
            QTransform::fromTranslate(target.left(), target.top());
    }
    ok = ok && wmf_play(api, 0, &bounds) == wmf_E_None && !player.refused;
    wmf_mem_close(api);
    wmf_lite_destroy(api);
    return ok;
}

} // namespace

bool WmfPicture::Load(const QString& path)
{
    m_data.clear();
    m_sizeMm = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    Player checker;
    QRectF frame;
    if (!HeaderFitsFile(data) || !Play(data, checker, frame))
        return false;
    m_data = data;
    m_sizeMm = frame.size();
    return true;
}

bool WmfPicture::Draw(QPainter& painter, const QRectF& target) const
{
    if (m_data.isEmpty())
        return false;
    Player player;
    player.painter = &painter;
    player.target = target;
    QRectF frame;
    painter.save();
    const bool ok = Play(m_data, player, frame);
    painter.restore();
    return ok;
}
