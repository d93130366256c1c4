/*
 * Holds NetResource pointers in a list, reached by position from 1 or by exact remote name. Add
 * and discard keep one resource per name and delete what they drop.
 */
#include "utility/NetResources.h"

#include "utility/KsLibrary.h"
#include "utility/NetResource.h"

KS_REGISTER_CLASS(NetResources)

NetResource* NetResources::Item(int index) const
{
    return index >= 1 && index <= m_items.size() ? m_items.at(index - 1) : nullptr;
}

NetResource* NetResources::Item(const QString& key) const
{
    for (NetResource* resource : m_items)
        if (resource->RemoteName() == key)
            return resource;
    return nullptr;
}

void NetResources::Remove(int index)
{
    discard(Item(index));
}

void NetResources::Remove(const QString& key)
{
    discard(Item(key));
}

void NetResources::discard(NetResource* resource)
{
    if (resource) {
        m_items.removeOne(resource);
        delete resource;
    }
}

void NetResources::Add(NetResource* resource)
{
    // This is a linear search by name. The duplicate is deleted here, so the caller's pointer must
    // not be used after Add.
    if (Item(resource->RemoteName())) {
        delete resource;
        return;
    }
    resource->setParent(this);
    m_items << resource;
}
