#pragma once

#include <QVector>

class QPixmap;
class QPointF;
class QSizeF;
class ZDataValue;
class ZStringValue;

// A display that draws program-driven pictures on a canvas of layers. Calls
// reach it through the workbook's canvas service. Main thread only.
class ICanvasListener
{
public:
    // -1 clears every listener's drawing.
    virtual void ClearLayer(int layer) = 0;
    virtual void SetLayerVisibility(int layer, bool visible) = 0;
    // Later drawing calls take effect only at the listener owning the layer.
    virtual void DrawToLayer(int layer) = 0;
    virtual void MoveTo(const QPointF& point) = 0;
    virtual void DrawTo(const QPointF& point) = 0;
    virtual void SetPenColor(unsigned int color) = 0;
    virtual void SetPenWidth(double width) = 0;
    virtual void DrawRect(const QSizeF& size, double value) = 0;
    virtual void DrawEllipse(const QSizeF& size, double value) = 0;
    virtual void SetBrushColor(unsigned int color) = 0;
    virtual void SetBrushStyle(int style) = 0;
    // A 5 x 5 pixel pattern; listeners ignore vectors of another length.
    virtual void Draw5x5Sprite(QVector<int> pattern) = 0;
    virtual void DrawSizedSprite(QPixmap* pixmap, const QSizeF& size, double value) = 0;

protected:
    ~ICanvasListener() = default;
};

// Passes every canvas call on to the registered listeners, in registration
// order. A listener must remove itself before it is destroyed.
class ICanvasListenerService : public ICanvasListener
{
public:
    // A listener registered twice is called once.
    virtual void AddCanvasListener(ICanvasListener* listener) = 0;
    virtual void RemoveCanvasListener(ICanvasListener* listener) = 0;

protected:
    ~ICanvasListenerService() = default;
};

// A display that takes values from the page tools.
class IToolListener
{
public:
    virtual void OnToolValue(const ZDataValue& value) = 0;
    virtual void OnToolStringValue(const ZStringValue& value) = 0;

protected:
    ~IToolListener() = default;
};

// Passes tool values on to the registered listeners, in registration order.
class IToolListenerService : public IToolListener
{
public:
    virtual void AddToolListener(IToolListener* listener) = 0;
    virtual void RemoveToolListener(IToolListener* listener) = 0;

protected:
    ~IToolListenerService() = default;
};
