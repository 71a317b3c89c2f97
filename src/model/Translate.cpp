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

const char* TranslateText(const char* pszSource) { return TranslateTextIn(nullptr, pszSource); }

const char* TranslateTextIn(const char* pszContext, const char* pszSource)
{
    const TranslationHook hook = g_hook.load();
    if (hook == nullptr || pszSource == nullptr || *pszSource == '\0')
        return pszSource;
    // gettext's way of keying a text in a context: the two joined by EOT.
    std::string key = pszSource;
    if (pszContext != nullptr && *pszContext != '\0')
        key = std::string(pszContext) + '\x04' + key;
    CTranslationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.pTexts->find(key);
    if (found == cache.pTexts->end())
        found = cache.pTexts->emplace(std::move(key), hook(pszContext, pszSource)).first;
    return found->second.c_str();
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
