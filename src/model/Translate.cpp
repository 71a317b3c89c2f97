#include "model/Translate.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::atomic<TranslationHook> g_hook{nullptr};

using TextMap = std::unordered_map<std::string, std::string>;

struct CTranslationCache {
    std::mutex mutex;
    // Node-based: a value's address outlives later insertions. A new hook
    // starts a new map; the old ones stay, for the texts handed out.
    TextMap* pTexts = new TextMap;
    std::vector<TextMap*> listRetired;
};

CTranslationCache& Cache()
{
    static CTranslationCache* s_pCache = new CTranslationCache;  // never destroyed: used at exit
    return *s_pCache;
}

}  // namespace

void SetTranslationHook(TranslationHook hook)
{
    std::lock_guard<std::mutex> lock(Cache().mutex);
    CTranslationCache& cache = Cache();
    cache.listRetired.push_back(cache.pTexts);
    cache.pTexts = new TextMap;
    g_hook.store(hook);
}

namespace {

const char* Translate(const char* pszContext, const char* pszSource, int nCount)
{
    const TranslationHook hook = g_hook.load();
    if (hook == nullptr || pszSource == nullptr || *pszSource == '\0')
        return pszSource;
    // gettext's way of keying a text in a context: the two joined by EOT.
    std::string key = pszSource;
    if (pszContext != nullptr && *pszContext != '\0')
        key = std::string(pszContext) + '\x04' + key;
    if (nCount >= 0)
        key += '\x05' + std::to_string(nCount);
    CTranslationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.pTexts->find(key);
    if (found == cache.pTexts->end())
        found = cache.pTexts->emplace(std::move(key), hook(pszContext, pszSource, nCount)).first;
    return found->second.c_str();
}

}  // namespace

const char* TranslateText(const char* pszSource) { return Translate(nullptr, pszSource, -1); }

const char* TranslateTextIn(const char* pszContext, const char* pszSource)
{
    return Translate(pszContext, pszSource, -1);
}

const char* TranslateCount(const char* pszSource, long long nCount)
{
    // The two languages shipped have at most two forms, one and more (Chinese
    // has one): a count is asked as 1 or 2, so that the cache stays small.
    return Translate(nullptr, pszSource, nCount == 1 ? 1 : 2);
}

std::string FormatText(const std::string& strPattern, std::initializer_list<std::string> args)
{
    const std::vector<std::string> list(args);
    std::string out;
    out.reserve(strPattern.size() + 16);
    for (size_t i = 0; i < strPattern.size(); ++i) {
        const char ch = strPattern[i];
        if (ch == '%' && i + 1 < strPattern.size()) {
            const char next = strPattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < list.size()) {
                out += list[static_cast<size_t>(next - '1')];
                ++i;
                continue;
            }
        }
        out += ch;
    }
    return out;
}
