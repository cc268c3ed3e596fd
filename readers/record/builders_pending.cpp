// Stand-in until the game record builders land: every build is the empty record.
#include "readers/record/builders.h"

namespace trelvo::readers {
namespace {
class PendingBuilder : public RecordBuilder {
public:
    void BuildRecord(MemoryReader&, PendingRecord& record) override { record = {}; }
};
}  // namespace

std::unique_ptr<RecordBuilder> CreateGtr2RecordBuilder() { return std::make_unique<PendingBuilder>(); }
std::unique_ptr<RecordBuilder> CreateGtrRecordBuilder() { return std::make_unique<PendingBuilder>(); }
std::unique_ptr<RecordBuilder> CreateGtlRecordBuilder() { return std::make_unique<PendingBuilder>(); }

}  // namespace trelvo::readers
