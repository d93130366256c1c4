/*
 * Holds the one installed KsLogList in a static pointer, null until Install replaces it.
 */
#include "utility/KsLogList.h"

static const KsLogList*& installed()
{
    static const KsLogList* lists = nullptr;
    return lists;
}

const KsLogList* KsLogList::Installed()
{
    return installed();
}

void KsLogList::Install(const KsLogList* lists)
{
    installed() = lists;
}
