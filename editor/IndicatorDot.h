#pragma once

#include <QColor>
#include <QWidget>

// A filled circle that shows a state by its colour.
class IndicatorDot : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorDot(const QColor& colour, QWidget* parent = nullptr);

    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
