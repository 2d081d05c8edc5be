#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RList.h"
#include "foundation/RString.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"

// One named blob of a container: its stream is attached in place to the container's data
// area; a compressed resource is read through a zlib stream made when it is first opened, so
// that an entry costs no more than its record until it is read.
class RResource
{
public:
  RResource();
  ~RResource();
  RResource(const RResource&) = delete;
  RResource& operator=(const RResource&) = delete;

  const RString& GetId() const { return id; }
  bool IsCompressed() const { return compressed; }
  RXmlItem* GetElement() const { return element; }
  int32_t GetSize() const { return size; }

  // The rewound raw bytes; throws "Attempt to attach compressed resource using memory-stream."
  // for a compressed resource.
  RMemoryStream& GetMemoryStream();
  // The stream to read the resource's content from: the zlib stream reopened over the bytes
  // for a compressed resource, the rewound memory stream otherwise.
  RStream& OpenContent();

  RString id;
  RMemoryStream stream;
  std::unique_ptr<RZLibStream> zlib;
  bool compressed = false;
  RXmlItem* element = nullptr;  // owned by the container's index
  int32_t size = 0;
};

// Bytes and the release function of the allocator that made them: they go back to that
// allocator even when the process's allocator table has been replaced meanwhile.
struct RResourceBlock
{
  uint8_t* data = nullptr;
  void (*release)(void*) = nullptr;

  // Frees through the maker; empty afterwards.
  void Release();
};

// Named binary resources with an XML index. Format (little-endian 32-bit words):
// {0, index length, data length}, the index document (zlib data or plain XML), the data
// area. Every offset and size is checked against the data that is really there.
// One thread at a time.
class RResourceContainer
{
public:
  RResourceContainer();
  ~RResourceContainer();
  RResourceContainer(const RResourceContainer&) = delete;
  RResourceContainer& operator=(const RResourceContainer&) = delete;

  void Clear();
  // The data area stays in the source's memory, which must outlive the content.
  void LoadFromMemory(RMemoryStream& source);
  void LoadFromStream(RStream& source);
  void LoadFromFile(const RString& path);

  bool HasResource(const RString& id) const;
  // Throws "Cannot find requested resource ({0})." when absent; the stream is rewound.
  RResource& GetResource(const RString& id);
  int32_t GetResourceCount() const { return m_resources.GetCount(); }
  RResource& GetResourceAt(int32_t index) { return *m_resources[index]; }

  void Save(RStream& target) const;

  RXmlItem& GetIndex() { return m_index; }
  const uint8_t* GetData() const { return m_data; }
  int32_t GetDataLength() const { return m_length; }
  bool IsBorrowed() const { return m_borrowed; }

private:
  void BuildIndex();

  RXmlItem m_index;
  RList<RResource, 2> m_resources;
  RResourceBlock m_block;  // the data read from a stream, owned
  uint8_t* m_data = nullptr;
  int32_t m_length = 0;
  bool m_borrowed = false;
};
