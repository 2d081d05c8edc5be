#pragma once

#include <cstdint>
#include <memory>

#include "io/RStream.h"

// Turns a byte stream into fixed-size blocks that a kind transforms (encrypts)
// on their way to the target and transforms back when reading.
class RBufferingStream : public RStream
{
public:
  // Step between gathering and transformation; the base pads a short last block with zeros.
  class BlockModificationProcessor
  {
  public:
    virtual ~BlockModificationProcessor() = default;
    virtual void Init(int32_t plainSize, int32_t transformedSize);
    // True when the block is to be transformed; count is the number of valid bytes.
    virtual bool BeforeEncode(uint8_t* plain, int32_t& count);
    virtual int32_t AfterEncode(uint8_t* transformed);
    virtual bool BeforeDecode(uint8_t* transformed, int32_t& count);
    virtual int32_t AfterDecode(uint8_t* plain);

  protected:
    friend class RBufferingStream;
    int32_t m_plainSize = 0;
    int32_t m_transformedSize = 0;
    RBufferingStream* m_stream = nullptr;  // the stream the step is installed in
  };

  // Cipher-block chaining with an all-zero initial vector; a short last block is
  // XORed with the encryption of the cipher block before it (of the vector when it is
  // the first) and written unpadded, so no byte goes out in the clear.
  class CBCBlockModification : public BlockModificationProcessor
  {
  public:
    void Init(int32_t plainSize, int32_t transformedSize) override;
    bool BeforeEncode(uint8_t* plain, int32_t& count) override;
    int32_t AfterEncode(uint8_t* transformed) override;
    bool BeforeDecode(uint8_t* transformed, int32_t& count) override;
    int32_t AfterDecode(uint8_t* plain) override;

  private:
    void ApplyPad(uint8_t* block, int32_t count);

    int32_t m_chainLength = 0;
    std::unique_ptr<uint8_t[]> m_previousPlain;
    std::unique_ptr<uint8_t[]> m_previousTransformed;
    std::unique_ptr<uint8_t[]> m_padInput;
    std::unique_ptr<uint8_t[]> m_pad;
    int32_t m_lastCount = 0;
  };

  explicit RBufferingStream(RStream* target);
  ~RBufferingStream() override;

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  // Writes the gathered rest of the last block.
  virtual void WriteLastBlock();
  virtual void EncryptBlock(const uint8_t* plain, uint8_t* transformed) = 0;
  virtual void DecryptBlock(const uint8_t* transformed, uint8_t* plain) = 0;

  // Takes ownership; null installs the base processor.
  void SetProcessor(BlockModificationProcessor* processor);
  void SetBlockSizes(int32_t plainSize, int32_t transformedSize);
  // Starts a new message: bytes gathered or decoded so far are dropped and the block
  // step starts its chain again.
  void Restart();

  RStream* GetTarget() const { return m_target; }

private:
  void CheckSizes() const;

  RStream* m_target;
  std::unique_ptr<uint8_t[]> m_plain;
  int32_t m_plainSize = 0;
  std::unique_ptr<uint8_t[]> m_transformed;
  int32_t m_transformedSize = 0;
  int32_t m_plainCount = 0;
  int32_t m_transformedCount = 0;
  // Reading: valid bytes of the current plain block and of a short last block.
  int32_t m_plainAvailable = 0;
  int32_t m_transformedAvailable = 0;
  std::unique_ptr<BlockModificationProcessor> m_processor;
};
