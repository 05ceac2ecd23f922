/*
 * Calls the archive's automation server through its vtable slots and turns each failed HRESULT
 * into an Error. Server::create gets the object with CoCreateInstance and then asks it for the
 * archive interface. Each public method forwards to one typed helper. That helper hands the slot
 * and its arguments to invoke, which reads the function pointer out of the object's table. On
 * failure, invoke uses the description the server left in the thread's error object, or else the
 * system's text for the code. String owns the BSTRs that cross a call, and Apartment pairs COM
 * initialization with its release on the calling thread.
 */
#ifdef _WIN32

#include "comcore.h"

#include <cstdio>
// Brings the OLE and automation declarations with it.
#include <windows.h>

namespace s4com {
namespace {

const CLSID ClassId = {
    0xA98E5222, 0xFC61, 0x11D1, {0xA0, 0x8E, 0x00, 0x20, 0xAF, 0x67, 0xC8, 0x68}};
const IID InterfaceId = {
    0xA98E5221, 0xFC61, 0x11D1, {0xA0, 0x8E, 0x00, 0x20, 0xAF, 0x67, 0xC8, 0x68}};
const wchar_t ClassIdText[] = L"{A98E5222-FC61-11D1-A08E-0020AF67C868}";
// In-process or local server.
constexpr DWORD ClassContext = 5;

// Asks the system to allocate and fill a message for the code, trims it, and falls back to a text
// carrying the code in hex when the system has none.
std::wstring systemMessage(HRESULT code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // When FormatMessageW fails, buffer stays null and length is 0, so text starts empty and the
    // fallback below takes over.
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    // Strips the line break and final period the system texts end with, e.g. "Class not
    // registered.\r\n" becomes "Class not registered".
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) {
        wchar_t fallback[64];
        swprintf(fallback, 64, L"Ошибка сервера архива 0x%08lX", static_cast<unsigned long>(code));
        text = fallback;
    }
    return text;
}

// The description the server left in the thread's error object, unless the
// server says it keeps none for this interface (the object would be stale).
std::wstring serverDescription(IUnknown *object)
{
    IErrorInfo *info = nullptr;
    // Anything other than S_OK, including S_FALSE when no error object is set, means there is no
    // description to use.
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return {};
    // A server that does not implement ISupportErrorInfo cannot disclaim the error object, so its
    // description is used as it stands.
    bool trusted = true;
    ISupportErrorInfo *support = nullptr;
    if (SUCCEEDED(
            object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void **>(&support)))) {
        trusted = support->InterfaceSupportsErrorInfo(InterfaceId) == S_OK;
        support->Release();
    }
    std::wstring description;
    BSTR text = nullptr;
    if (trusted && SUCCEEDED(info->GetDescription(&text)) && text)
        description.assign(text, SysStringLen(text));
    SysFreeString(text);
    info->Release();
    return description;
}

class String
{
public:
    // Allocates a BSTR of exactly text.size() characters. Throws only when allocation fails for
    // non-empty text, so an empty text may leave the BSTR null.
    explicit String(const std::wstring &text)
        : m_bstr(SysAllocStringLen(text.data(), UINT(text.size())))
    {
        if (!m_bstr && !text.empty())
            throw Error(systemMessage(E_OUTOFMEMORY), E_OUTOFMEMORY);
    }
    String() : m_bstr(nullptr) {}
    ~String() { SysFreeString(m_bstr); }
    String(const String &) = delete;
    String &operator=(const String &) = delete;
    BSTR get() const { return m_bstr; }
    // The server writes a newly allocated BSTR here, and the destructor frees it.
    BSTR *out() { return &m_bstr; }
    // Copies by SysStringLen rather than up to a terminator, so embedded nulls survive and a null
    // BSTR reads as empty.
    std::wstring text() const { return std::wstring(m_bstr ? m_bstr : L"", SysStringLen(m_bstr)); }

private:
    BSTR m_bstr;
};

// The deduced Args form the method's parameter list, so each caller must pass exactly the types
// the server's method takes: int32_t, int32_t*, BSTR or BSTR*.
template <typename... Args> void invoke(void *object, unsigned slot, Args... args)
{
    using Method = HRESULT(STDMETHODCALLTYPE *)(void *, Args...);
    // A COM object's first word points at its function table. Slot n is the n-th entry, and the
    // object itself is passed as the hidden first argument.
    void **table = *static_cast<void ***>(object);
    const HRESULT result = reinterpret_cast<Method>(table[slot])(object, args...);
    if (FAILED(result)) {
        std::wstring description = serverDescription(static_cast<IUnknown *>(object));
        if (description.empty())
            description = systemMessage(result);
        throw Error(std::move(description), result);
    }
}

} // namespace

Server::Creation Server::create()
{
    IUnknown *unknown = nullptr;
    HRESULT result = CoCreateInstance(ClassId, nullptr, ClassContext, IID_IUnknown,
                                      reinterpret_cast<void **>(&unknown));
    // Creation failures leave server null and carry the failing code and its system text, so the
    // caller can decide what to do without catching anything.
    if (FAILED(result))
        return {nullptr, result, systemMessage(result)};
    void *object = nullptr;
    result = unknown->QueryInterface(InterfaceId, &object);
    // The interface pointer returned by QueryInterface holds its own reference, so the IUnknown
    // one is released whether or not the query succeeded.
    unknown->Release();
    if (FAILED(result))
        return {nullptr, result, systemMessage(result)};
    // On success the message is empty and code is the query's success code. The Server takes over
    // the reference and releases it in its destructor.
    return {std::unique_ptr<Server>(new Server(object)), result, {}};
}

bool Server::registered()
{
    const std::wstring key = std::wstring(L"CLSID\\") + ClassIdText;
    // Tries the 64-bit view first, then the 32-bit one, and reports true as soon as either opens.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, &handle) ==
            ERROR_SUCCESS) {
            RegCloseKey(handle);
            return true;
        }
    }
    return false;
}

const wchar_t *Server::classId()
{
    return ClassIdText;
}

Server::~Server()
{
    // Drops the single reference taken in create.
    static_cast<IUnknown *>(m_object)->Release();
}

void Server::call(unsigned slot)
{
    invoke(m_object, slot);
}

void Server::callIn(unsigned slot, int32_t in)
{
    invoke(m_object, slot, in);
}

int32_t Server::callOutInt(unsigned slot)
{
    int32_t out = 0;
    invoke(m_object, slot, &out);
    return out;
}

int32_t Server::callIntOutInt(unsigned slot, int32_t in)
{
    int32_t out = 0;
    invoke(m_object, slot, in, &out);
    return out;
}

std::wstring Server::callOutString(unsigned slot)
{
    String out;
    invoke(m_object, slot, out.out());
    return out.text();
}

void Server::callInString(unsigned slot, const std::wstring &in)
{
    const String text(in);
    invoke(m_object, slot, text.get());
}

int32_t Server::callStringOutInt(unsigned slot, const std::wstring &in)
{
    const String text(in);
    int32_t out = 0;
    invoke(m_object, slot, text.get(), &out);
    return out;
}

// Slots 0-6 are IUnknown and IDispatch; the rest is the archive's table.
// clang-format off
int32_t Server::Connect() { return callOutInt(7); }
void Server::SelectObject(int32_t id) { callIn(24, id); }
int32_t Server::FindObject(const std::wstring &text) { return callStringOutInt(27, text); }
void Server::BeginAddFiles() { call(47); }
void Server::EndAddFiles() { call(49); }
void Server::OpenObject(int32_t id) { callIn(55, id); }
void Server::CloseObject() { call(56); }
std::wstring Server::GetDesignation() { return callOutString(58); }
std::wstring Server::GetName() { return callOutString(61); }
void Server::OpenArchive() { call(74); }
void Server::CloseArchive() { call(75); }
void Server::LoadSelection() { call(76); }
int32_t Server::GetSelectionCount() { return callOutInt(77); }
int32_t Server::GetSelectedId(int32_t index) { return callIntOutInt(78, index); }
void Server::OpenComposition(int32_t id) { callIn(79, id); }
void Server::CloseComposition() { call(81); }
int32_t Server::GetItemId() { return callOutInt(82); }
std::wstring Server::GetQuantity() { return callOutString(87); }
int32_t Server::GetItemCount() { return callOutInt(90); }
void Server::FirstItem() { call(91); }
void Server::NextItem() { call(92); }
std::wstring Server::GetPosition() { return callOutString(115); }
int32_t Server::GetKind() { return callOutInt(117); }
void Server::AddFile(const std::wstring &path) { callInString(302, path); }
// clang-format on

Apartment::Apartment() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
{
}

Apartment::~Apartment()
{
    // Only a successful CoInitializeEx, including the already-initialized S_FALSE, is balanced
    // here. A thread left in another apartment mode is not uninitialized.
    if (m_initialized)
        CoUninitialize();
}

} // namespace s4com

#endif
