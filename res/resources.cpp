/*
 * Looks resources up by linear scan and returns pointers into the tables, copying nothing.
 */
#include "res/resources.h"

#include "res/resource_tables.h"

size_t findPictureResources(int id, const PictureResource** first) {
    size_t i = 0;
    while (i < pictureResourceCount && pictureResources[i].id != id) i++;
    // The count stops at the first other id, so equal ids must be adjacent.
    size_t n = 0;
    while (i + n < pictureResourceCount && pictureResources[i + n].id == id) n++;
    *first = n ? &pictureResources[i] : nullptr;
    return n;
}

const RawResource* findRawResource(int id) {
    for (size_t i = 0; i < rawResourceCount; i++)
        if (rawResources[i].id == id) return &rawResources[i];
    return nullptr;
}
