#include "manager/CUiBridge.h"

namespace {
CUiBridge::Provider g_provider = nullptr;
}

CUiBridge *CUiBridge::instance()
{
    if (g_provider)
        return g_provider();
    static CUiBridge silent;
    return &silent;
}

void CUiBridge::setProvider(Provider provider)
{
    g_provider = provider;
}

CUiBridge::~CUiBridge() = default;

void CUiBridge::addBook(TC_Books_AddBook &, int, bool) {}
void CUiBridge::removeBook(T_Book *) {}
void CUiBridge::insertBook(T_Book *) {}
void CUiBridge::refreshBook(T_Book *) {}
void CUiBridge::showChapter(T_Book *, T_Chapter *) {}
void CUiBridge::chapterContent(T_Book *, T_Chapter *) {}
