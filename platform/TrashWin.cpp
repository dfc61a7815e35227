// The Recycle Bin, where Explorer can put a file back. The shell moves files there; where the bin
// cannot take one (a drive without a bin, a file larger than the bin) it deletes the file for good
// instead, without a word. The program refuses that: the file then stays where it is.
#include "platform/FileSystem.h"
#include "platform/WideText.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <shellapi.h>
#include <shobjidl.h>

namespace pelmorra::fs {

namespace {

// How a move into the bin ended.
struct Recycled {
    enum class Outcome { Moved, NoBin, Unavailable, Failed } outcome;
    long code = 0; // the HRESULT of a failure
};

// Passes each deletion that goes into the bin and cancels any other, remembering what happened.
class RecycleOnly final : public IFileOperationProgressSink {
public:
    bool refused = false;
    HRESULT result = S_OK;

    // Lives on the stack of the one operation it watches.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IFileOperationProgressSink) {
            *object = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override
    {
        if ((flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0)
            return S_OK;
        refused = true;
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT deleted, IShellItem*) override
    {
        result = deleted;
        return S_OK;
    }

    // Nothing else is asked of the operation.
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

template <typename Interface>
void release(Interface* object)
{
    if (object != nullptr)
        object->Release();
}

// IFileOperation (Windows Vista on), which lets the program see and cancel a deletion for good.
Recycled recycleThroughFileOperation(const std::wstring& path)
{
    IFileOperation* operation = nullptr;
    HRESULT result = ::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&operation));
    if (FAILED(result))
        return {Recycled::Outcome::Unavailable, result};
    IShellItem* item = nullptr;
    RecycleOnly sink;
    result = operation->SetOperationFlags(FOF_ALLOWUNDO | FOF_NO_UI | FOFX_RECYCLEONDELETE);
    if (SUCCEEDED(result))
        result = ::SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item));
    if (SUCCEEDED(result))
        result = operation->DeleteItem(item, &sink);
    const bool unavailable = result == E_NOTIMPL;
    if (SUCCEEDED(result))
        result = operation->PerformOperations();
    release(item);
    release(operation);
    if (unavailable)
        return {Recycled::Outcome::Unavailable, result};
    if (sink.refused)
        return {Recycled::Outcome::NoBin};
    if (FAILED(result) || FAILED(sink.result))
        return {Recycled::Outcome::Failed, FAILED(result) ? result : sink.result};
    return {Recycled::Outcome::Moved};
}

// The shell's operation runs in a single-threaded apartment of its own, whatever the caller's
// thread has made of COM.
Recycled recycleOnThreadOfItsOwn(const std::wstring& path)
{
    Recycled recycled{Recycled::Outcome::Unavailable, E_FAIL};
    std::thread([&] {
        const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(init)) {
            recycled.code = init;
            return;
        }
        recycled = recycleThroughFileOperation(path);
        ::CoUninitialize();
    }).join();
    return recycled;
}

DWORD linksOf(const std::wstring& path)
{
    const HANDLE file =
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD links = ::GetFileInformationByHandle(file, &info) ? info.nNumberOfLinks : 0;
    ::CloseHandle(file);
    return links;
}

// How many items the Recycle Bins hold, all drives together; -1 when the shell cannot tell.
long long itemsInRecycleBins()
{
    SHQUERYRBINFO bins{};
    bins.cbSize = sizeof bins;
    return SUCCEEDED(::SHQueryRecycleBinW(nullptr, &bins)) ? bins.i64NumItems : -1;
}

// SHFileOperationW, where IFileOperation cannot delete (Wine). It tells no deletion for good from
// a move into the bin. A second name of the file, made first, does: a bin that keeps the file keeps
// all its names, or (where the bin lies on another file system, as Wine's may) holds one item more;
// a deletion for good takes one name away, and the second then gives the file its name back.
Recycled recycleThroughShellOperation(const std::wstring& path)
{
    static std::atomic<unsigned long> counter{0};
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    const std::wstring second = wide::withLongPrefix(folder + L".pelmorra-" + std::to_wstring(::GetCurrentProcessId()) +
                                                     L"-recycled-" + std::to_wstring(++counter) + L".tmp");
    const std::wstring name = wide::withLongPrefix(path);
    if (!::CreateHardLinkW(second.c_str(), name.c_str(), nullptr))
        return {Recycled::Outcome::Failed, HRESULT_FROM_WIN32(::GetLastError())};
    const DWORD namesBefore = linksOf(second);
    const long long itemsBefore = itemsInRecycleBins();
    std::wstring from = path;
    from.push_back(L'\0'); // a list of names, ended by an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int result = ::SHFileOperationW(&operation);
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ::DeleteFileW(second.c_str());
        const DWORD code = result != 0 ? static_cast<DWORD>(result) : ERROR_CANCELLED;
        return {Recycled::Outcome::Failed, HRESULT_FROM_WIN32(code)};
    }
    if (linksOf(second) == namesBefore || (itemsBefore >= 0 && itemsInRecycleBins() > itemsBefore)) {
        ::DeleteFileW(second.c_str());
        return {Recycled::Outcome::Moved};
    }
    ::MoveFileExW(second.c_str(), name.c_str(), 0);
    return {Recycled::Outcome::NoBin};
}

std::string reasonOf(long code)
{
    return systemErrorText(HRESULT_FACILITY(code) == FACILITY_WIN32 ? HRESULT_CODE(code) : static_cast<int>(code));
}

} // namespace

// Empty when the file went into the Recycle Bin; otherwise why it stays where it is.
std::string moveIntoRecycleBin(const std::string& path)
{
    const std::wstring full = wide::withoutLongPrefix(wide::fullPath(wide::fromUtf8(path)));
    Recycled recycled = recycleOnThreadOfItsOwn(full);
    if (recycled.outcome == Recycled::Outcome::Unavailable)
        recycled = recycleThroughShellOperation(full);
    switch (recycled.outcome) {
    case Recycled::Outcome::Moved: return {};
    case Recycled::Outcome::NoBin: return "the Recycle Bin cannot take it.";
    default: return reasonOf(recycled.code);
    }
}

} // namespace pelmorra::fs
