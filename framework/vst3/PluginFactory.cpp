/*
 * Keeps one reference-counted class factory in a mutex-guarded slot and hands it to callers.
 * Acquire either adds a reference to the live factory or builds one and lets the populate callback
 * fill the class table. The index getters and createInstance then read that table without a lock,
 * so classes have to be registered before the factory is shared. The last release empties the slot
 * and deletes the object.
 */
#include "PluginFactory.h"

#include <cstring>
#include <mutex>
#include <string>

#include "Utf16String.h"

using namespace Steinberg;

namespace iplug
{
namespace
{
std::mutex& FactoryMutex()
{
  // A local static is built on the first call, under the language's own thread-safe
  // initialization, so the mutex is ready however early Acquire runs.
  static std::mutex mutex;
  return mutex;
}

// The live factory, or null. Guarded by FactoryMutex.
PluginFactory* gFactory = nullptr;

std::string FixedText(const char* text, size_t capacity)
{
  // strnlen stops at the field's end, so a field filled to its last byte without a terminator is
  // still read within bounds.
  return std::string(text, strnlen(text, capacity));
}

// What the plain and the wide class info share: all zero but id, cardinality and category.
template <class TClassInfo>
void CopyClassIdentity(const PClassInfo2& source, TClassInfo* info)
{
  // Whatever the caller does not fill in afterwards reads as zero instead of leftover bytes from
  // the host's buffer.
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info->cid, source.cid, sizeof(info->cid));
  info->cardinality = source.cardinality;
  std::memcpy(info->category, source.category, sizeof(info->category));
}
} // namespace

IPluginFactory* PluginFactory::Acquire(const PFactoryInfo& info, PopulateFunc populate)
{
  try
  {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    // The slot can hold a factory whose count is already zero while its release waits for this
    // mutex. TryAddRef refuses that one, and a new factory takes its place below.
    if (gFactory && gFactory->TryAddRef())
      return gFactory;
    auto* factory = new PluginFactory(info);
    try
    {
      if (populate)
        populate(*factory);
    }
    catch (...)
    {
      // Deleted directly because release would lock FactoryMutex, which this thread already holds.
      delete factory;
      return nullptr;
    }
    // Published only after populate has returned, so a half-filled factory is never reachable
    // through the slot. Its initial count of one is the caller's reference.
    gFactory = factory;
    return factory;
  }
  catch (...)
  {
    return nullptr;
  }
}

PluginFactory::PluginFactory(const PFactoryInfo& info) : mInfo(info) {}

PluginFactory::~PluginFactory()
{
  if (mHostContext)
    mHostContext->release();
}

void PluginFactory::RegisterClass(const PClassInfo2& info, CreateFunc create, void* context)
{
  mClasses.push_back(ClassEntry{info, create, context});
}

bool PluginFactory::TryAddRef()
{
  uint32 count = mRefCount.load(std::memory_order_relaxed);
  while (count != 0)
  {
    // A failed exchange reloads count, so the loop checks for zero again before the next try. A
    // plain increment could revive a factory that release is about to delete.
    if (mRefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
      return true;
  }
  return false;
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!iid)
    return kInvalidArgument;
  // The factory interfaces extend one another in a single chain, so one pointer answers for each
  // of them.
  if (FUnknown::iid.Matches(iid) || IPluginFactory::iid.Matches(iid) || IPluginFactory2::iid.Matches(iid) ||
      IPluginFactory3::iid.Matches(iid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  return kNoInterface;
}

uint32 PLUGIN_API PluginFactory::addRef()
{
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API PluginFactory::release()
{
  // fetch_sub gives the old value, hence the minus one. The acquire-release order makes writes
  // from threads that released earlier visible to the one that deletes.
  const uint32 count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0)
  {
    // Forget the factory before it goes, so the next Acquire builds a fresh one instead of
    // reaching freed memory. A new factory may already have taken the slot.
    {
      std::lock_guard<std::mutex> lock(FactoryMutex());
      if (gFactory == this)
        gFactory = nullptr;
    }
    delete this;
  }
  // count is a local copy, so it can still be returned once the object is gone.
  return count;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  *info = mInfo;
  return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  if (!info || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const PClassInfo2& source = mClasses[static_cast<size_t>(index)].info;
  CopyClassIdentity(source, info);
  std::memcpy(info->name, source.name, sizeof(info->name));
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  if (!info || index < 0 || index >= countClasses())
    return kInvalidArgument;
  *info = mClasses[static_cast<size_t>(index)].info;
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  if (!info || index < 0 || index >= countClasses())
    return kInvalidArgument;
  try
  {
    const PClassInfo2& source = mClasses[static_cast<size_t>(index)].info;
    CopyClassIdentity(source, info);
    CopyUtf8ToUtf16(FixedText(source.name, sizeof(source.name)).c_str(), info->name, PClassInfo::kNameSize);
    info->classFlags = source.classFlags;
    // Sub-categories stay narrow text in the wide struct, so they are copied as bytes, unlike the
    // converted fields around them.
    std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
    CopyUtf8ToUtf16(FixedText(source.vendor, sizeof(source.vendor)).c_str(), info->vendor, PClassInfo2::kVendorSize);
    CopyUtf8ToUtf16(FixedText(source.version, sizeof(source.version)).c_str(), info->version, PClassInfo2::kVersionSize);
    CopyUtf8ToUtf16(FixedText(source.sdkVersion, sizeof(source.sdkVersion)).c_str(), info->sdkVersion,
                    PClassInfo2::kVersionSize);
    return kResultOk;
  }
  catch (...)
  {
    return kInternalError;
  }
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid)
    return kInvalidArgument;
  for (const ClassEntry& entry : mClasses)
  {
    // A class identifier is 16 raw bytes that may include zeros, so despite its string type it is
    // compared by length.
    if (std::memcmp(entry.info.cid, cid, sizeof(entry.info.cid)) != 0)
      continue;
    FUnknown* instance = nullptr;
    try
    {
      instance = entry.create(entry.context);
    }
    catch (...)
    {
      return kInternalError;
    }
    if (!instance)
      return kOutOfMemory;
    // The caller gets the reference that the query adds; the creation reference goes.
    const tresult result = instance->queryInterface(iid, obj);
    // Runs whether or not the query succeeded; after a failed query it gives up the creation
    // reference, so the instance is not leaked.
    instance->release();
    if (result != kResultOk)
    {
      *obj = nullptr;
      // The host sees this one code whatever error the query returned.
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

tresult PLUGIN_API PluginFactory::setHostContext(FUnknown* context)
{
  // The new context is referenced before the old one is released, so passing the same context
  // again cannot drop its last reference in between.
  if (context)
    context->addRef();
  if (mHostContext)
    mHostContext->release();
  mHostContext = context;
  return kResultOk;
}

} // namespace iplug
