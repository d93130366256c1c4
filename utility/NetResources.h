#pragma once

#include "utility/KsExport.h"

#include <QList>
#include <QObject>
#include <QString>

class NetResource;

// A collection of network resources keyed by their remote names. Positions count
// from 1; a position or key that names nothing gives nullptr. The collection owns
// its resources.
class KSUTILITY_EXPORT NetResources : public QObject {
    Q_OBJECT
public:
    NetResources() = default;

    NetResource* Item(int index) const;
    NetResource* Item(const QString& key) const;
    int Count() const { return int(m_items.size()); }
    // Removes and deletes the resource; nothing happens for a position or key
    // that names nothing.
    void Remove(int index);
    void Remove(const QString& key);
    // The resources in order, for iteration.
    QList<NetResource*> NewEnum() const { return m_items; }

private:
    friend class NetResource;
    // Takes the resource unless its remote name is already a key (then it is deleted).
    void Add(NetResource* resource);
    void discard(NetResource* resource);

    QList<NetResource*> m_items;
};
