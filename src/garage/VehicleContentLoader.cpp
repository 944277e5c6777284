// JSON readers of the catalogue and the finish list, and their registration as resources.
//
// Sections: field reader, catalogue, finish list, loading from the content folder.
#include "garage/VehicleContentLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>    // std::isfinite
#include <cstdint>  // std::uintmax_t
#include <fstream>  // std::ifstream
#include <limits>
#include <map>
#include <mutex>
#include <sstream>       // std::ostringstream
#include <system_error>  // std::error_code
#include <utility>       // std::move

#include "garage/PatternTexture.h"
#include "platform/render/Image.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Field reader: reads typed fields of one JSON object and keeps the first fault it meets.
// ---------------------------------------------------------------------------------------------

class FieldReader {
public:
    // The object is held by reference, so the parsed document must outlive the reader and the
    // pointers it hands out.
    explicit FieldReader(const json& object) : object_(object) {}

    // An empty text stands for "no fault so far", which is what ok() tests.
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

    // A missing optional field gives an empty text without a fault, but a value of the wrong type
    // is a fault even when the field is optional.
    std::string String(const char* name, bool required = true, bool allowEmpty = true) {
        const json* value = Find(name, required);
        if (value == nullptr) {
            return {};
        }
        if (!value->is_string()) {
            Fail(name, "is not a string");
            return std::string{};
        }
        std::string text = value->get<std::string>();
        // The empty text is still returned; the recorded fault is what makes the caller drop the
        // record.
        if (!allowEmpty && text.empty()) {
            Fail(name, "is empty");
        }
        return text;
    }

    // Works in 64 bits and checks the range before narrowing: with a maximum of INT32_MAX,
    // 2147483648 is a fault and gives 0 instead of wrapping to a negative number.
    std::int32_t Int(const char* name, std::int64_t min, std::int64_t max) {
        const json* value = Find(name, true);
        if (value == nullptr) {
            return 0;
        }
        if (!value->is_number_integer()) {
            Fail(name, "is not an integer");
            return 0;
        }
        const auto number = value->get<std::int64_t>();
        if (number < min || number > max) {
            Fail(name, "is out of range");
            return 0;
        }
        return static_cast<std::int32_t>(number);
    }

    // A finite number strictly above `above` (or at least 0 when `above` is negative).
    float Number(const json& value, const char* name, float above) {
        if (!value.is_number()) {
            Fail(name, "is not a number");
            return 0.0F;
        }
        const auto number = value.get<double>();
        const bool inRange = above < 0.0F ? number >= 0.0 : number > above;
        // Beyond a float's range the value would turn infinite.
        if (!std::isfinite(number) || !inRange || number > std::numeric_limits<float>::max()) {
            Fail(name, "is out of range");
            return 0.0F;
        }
        return static_cast<float>(number);
    }

    // Looks the field up by name and leaves the checks to the overload above. The default bound
    // demands a value greater than 0, so fields that may be 0 must pass a negative bound.
    float Number(const char* name, float above = 0.0F) {
        const json* value = Find(name, true);
        return value == nullptr ? 0.0F : Number(*value, name, above);
    }

    // Checks the array and its length but not its entries, which the caller reads one by one. The
    // pointer leads into the document; null means a fault is already recorded, so the caller can
    // just skip the block.
    const json* Array(const char* name, std::size_t minSize) {
        const json* value = Find(name, true);
        if (value == nullptr) {
            return nullptr;
        }
        if (!value->is_array() || value->size() < minSize) {
            Fail(name, "is not an array of at least " + std::to_string(minSize) + " entries");
            return nullptr;
        }
        return value;
    }

    // Find reports a missing field; a value of another kind is reported here. Both end in null.
    const json* Object(const char* name) {
        const json* value = Find(name, true);
        if (value != nullptr && !value->is_object()) {
            Fail(name, "is not an object");
            return nullptr;
        }
        return value;
    }

    // Later faults are dropped, so callers can read on after a failure without testing every step,
    // and the message still names the first cause, such as "vehiclePrice" is out of range.
    void Fail(std::string_view name, std::string_view what) {
        if (error_.empty()) {
            error_ = "\"" + std::string(name) + "\" " + std::string(what);
        }
    }

private:
    // The one lookup behind the named reads. A JSON null counts as absent, so an optional field
    // may be written as null.
    const json* Find(const char* name, bool required) {
        const auto found = object_.find(name);
        // The end test must come first, since the end iterator can't be dereferenced.
        if (found == object_.end() || found->is_null()) {
            if (required) {
                Fail(name, "is missing");
            }
            return nullptr;
        }
        return &*found;
    }

    const json& object_;
    std::string error_;
};

// Builds the name used in warnings, such as "record 3 (coupe)", counting from 0. It also runs for
// records that failed to read, so it takes nothing for granted: find() on a value that is no
// object returns end(), and the plain number remains.
std::string RecordName(const json& record, std::size_t index) {
    std::string name = "record " + std::to_string(index);
    const auto dir = record.find("vehicleDirName");
    if (dir != record.end() && dir->is_string()) {
        name += " (" + dir->get<std::string>() + ")";
    }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Catalogue
// ---------------------------------------------------------------------------------------------

using Physics = AllVehicles::VehiclePhysics;

// Uses its own reader because the names belong to the nested object. The first fault inside is
// handed to the parent at the end, as in "physics" "massKg" is missing, and that makes the whole
// car unusable.
void ReadPhysics(FieldReader& parent, const json& object, Physics& physics) {
    FieldReader reader(object);
    physics.lengthM = reader.Number("lengthM");
    physics.widthM = reader.Number("widthM");
    physics.heightM = reader.Number("heightM");
    physics.wheelbaseM = reader.Number("wheelbaseM");
    physics.trackWidthM = reader.Number("trackWidthM");
    physics.massKg = reader.Number("massKg");
    physics.centerOfMassHeightM = reader.Number("centerOfMassHeightM");
    if (const json* curve = reader.Array("torqueCurve", 2)) {
        for (const json& point : *curve) {
            // The shape is tested before point[0] and point[1] are read. The record is already
            // lost here, so the remaining points are not looked at.
            if (!point.is_array() || point.size() != 2) {
                reader.Fail("torqueCurve", "holds a point that is not [rpm, torque]");
                break;
            }
            // Braces evaluate left to right, so a faulty rpm is reported before a faulty torque.
            // Both must be above 0.
            const AllVehicles::TorquePoint read{
                reader.Number(point[0], "torqueCurve rpm", 0.0F),
                reader.Number(point[1], "torqueCurve torque", 0.0F)};
            // Engine speeds must rise strictly: 1000 followed by 1000 or by 900 is refused. The
            // empty test keeps back() off an empty curve at the first point.
            if (!physics.torqueCurve.empty() && read.rpm <= physics.torqueCurve.back().rpm) {
                reader.Fail("torqueCurve", "does not rise in rpm");
            }
            physics.torqueCurve.push_back(read);
        }
    }
    physics.idleRpm = reader.Number("idleRpm");
    physics.maxRpm = reader.Number("maxRpm");
    // A field that failed reads as 0, so the two speeds are compared only after clean reads. Equal
    // values are refused as well.
    if (reader.ok() && physics.maxRpm <= physics.idleRpm) {
        reader.Fail("maxRpm", "is not above idleRpm");
    }
    physics.reverseGearRatio = reader.Number("reverseGearRatio");
    // At least one forward gear is required, and each ratio must be above 0.
    if (const json* gears = reader.Array("gearRatios", 1)) {
        for (const json& ratio : *gears) {
            physics.gearRatios.push_back(reader.Number(ratio, "gearRatios", 0.0F));
        }
    }
    physics.finalDriveRatio = reader.Number("finalDriveRatio");
    // The negative bound lets 0 through, so a shift may take no time.
    physics.shiftTimeSeconds = reader.Number("shiftTimeSeconds", -1.0F);
    // The match is exact, including case. A missing field arrives as an empty text and also ends
    // in the last branch, where its earlier "is missing" fault is kept.
    const std::string drive = reader.String("drive");
    if (drive == "Front") {
        physics.drive = AllVehicles::DriveType::Front;
    } else if (drive == "Rear") {
        physics.drive = AllVehicles::DriveType::Rear;
    } else if (drive == "All") {
        physics.drive = AllVehicles::DriveType::All;
    } else {
        reader.Fail("drive", "is not Front, Rear or All");
    }
    physics.wheelRadiusM = reader.Number("wheelRadiusM");
    physics.wheelWidthM = reader.Number("wheelWidthM");
    physics.maxSteerAngleDegrees = reader.Number("maxSteerAngleDegrees");
    physics.brakeTorqueNm = reader.Number("brakeTorqueNm");
    physics.dragCoefficient = reader.Number("dragCoefficient");
    physics.frontalAreaM2 = reader.Number("frontalAreaM2");
    // Nothing read above is undone on a fault; the parent's fault is what keeps the half-filled
    // physics out of the catalogue.
    if (!reader.ok()) {
        parent.Fail("physics", reader.error());
    }
}

// Accepts three or four channels from 0 to 1. White is returned when the array itself is unusable,
// and the fault in the reader then rejects the record.
velmora::Color ReadColor(FieldReader& reader, const char* name) {
    const json* channels = reader.Array(name, 3);
    if (channels == nullptr) {
        return velmora::Color::White;
    }
    if (channels->size() > 4) {
        reader.Fail(name, "has more than four channels");
        return velmora::Color::White;
    }
    // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour with alpha 1.
    float values[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    for (std::size_t i = 0; i < channels->size(); ++i) {
        // The bound of -1 admits a channel of 0; the upper limit is tested separately below
        // because Number has no maximum.
        values[i] = reader.Number((*channels)[i], name, -1.0F);
        if (values[i] > 1.0F) {
            reader.Fail(name, "has a channel above 1");
        }
    }
    return {values[0], values[1], values[2], values[3]};
}

// Reads the fields in one go and asks for the verdict at the end. On false, `car` may be partly
// filled and must be thrown away; on true, `error` is empty.
bool ReadRecord(const json& record, AllVehicles::AllVehiclesDatas& car, std::string& error) {
    if (!record.is_object()) {
        error = "is not an object";
        return false;
    }
    FieldReader reader(record);
    // Required and not allowed to be empty, unlike vehicleName, which must be present but may be
    // an empty text.
    car.vehicleDirName = reader.String("vehicleDirName", true, false);
    // Optional: a car without a sprite entry keeps an empty text and is still accepted.
    car.vehicleSpriteAsset = reader.String("vehicleSpriteAsset", false);
    car.vehicleID = reader.Int("vehicleID", INT32_MIN, INT32_MAX);
    car.vehiclePrice = reader.Int("vehiclePrice", 0, INT32_MAX);
    // The range is checked before the cast, so a number outside 0 to 3 never becomes an enum
    // value. The limits here and for the category below must follow the enums when those change.
    car.priceType = static_cast<AllVehicles::VehiclePriceType>(reader.Int("priceType", 0, 3));
    car.vehicleCategory =
        static_cast<AllVehicles::VehicleCategory>(reader.Int("vehicleCategory", 0, 6));
    car.acceleration = reader.Number("acceleration");
    car.vehicleName = reader.String("vehicleName");
    car.paintColor = ReadColor(reader, "paintColor");
    car.defaultMaterialTypeID = reader.Int("defaultMaterialTypeID", INT32_MIN, INT32_MAX);
    // A missing physics block is already a fault at this point, so skipping the read can't let a
    // car without physics through.
    if (const json* physics = reader.Object("physics")) {
        ReadPhysics(reader, *physics, car.physics);
    }
    error = reader.error();
    return reader.ok();
}

// File reading and registration

// The catalogue and the finish list are a few kilobytes; a file beyond this is not one of them.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{16} << 20;

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::error_code code;
    if (const std::uintmax_t bytes = std::filesystem::file_size(path, code);
        !code && bytes > MAX_FILE_BYTES) {
        error = path.string() + ": " + std::to_string(bytes) + " bytes is beyond the limit of " +
                std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// What a file looked like when it failed to load: absent, or its size and time of writing.
struct FileStamp {
    bool exists = false;
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type written;

    bool operator==(const FileStamp&) const = default;

    static FileStamp Of(const std::filesystem::path& path) {
        std::error_code code;
        FileStamp stamp;
        stamp.exists = std::filesystem::exists(path, code);
        if (stamp.exists) {
            stamp.bytes = std::filesystem::file_size(path, code);
            stamp.written = std::filesystem::last_write_time(path, code);
        }
        return stamp;
    }
};

// Files that failed to load, as they were then. A failed file is not read (nor its fault logged)
// again while it stays so: without this, each access of a missing catalogue read the disk and
// logged the same error again. A file written since is read afresh.
class FailedFiles {
public:
    bool StillFailing(const std::filesystem::path& path, const FileStamp& stamp) {
        const std::lock_guard lock(mutex_);
        const auto found = failed_.find(path.string());
        return found != failed_.end() && found->second == stamp;
    }
    void Record(const std::filesystem::path& path, const FileStamp& stamp) {
        const std::lock_guard lock(mutex_);
        failed_.insert_or_assign(path.string(), stamp);
    }
    void Forget(const std::filesystem::path& path) {
        const std::lock_guard lock(mutex_);
        failed_.erase(path.string());
    }

private:
    std::mutex mutex_;
    std::map<std::string, FileStamp> failed_;
};

FailedFiles& Failed() {
    static FailedFiles failed;
    return failed;
}

template <typename T, typename Parse>
std::shared_ptr<const T> LoadAndRegister(const char* operation, const char* relativeFile,
                                         const char* resourcePath, Parse parse) {
    const std::filesystem::path path = velmora::Application::contentPath() / relativeFile;
    const FileStamp stamp = FileStamp::Of(path);
    if (Failed().StillFailing(path, stamp)) {
        return nullptr;
    }
    const auto fail = [&](const std::string& why) {
        velmora::Log::Error(std::string("VehicleContentLoader | ") + operation + " | " + why);
        Failed().Record(path, stamp);
        return nullptr;
    };
    std::string text;
    std::string error;
    if (!ReadFile(path, text, error)) {
        return fail(error);
    }
    VehicleContentLoader::Result<T> result = parse(text, path.parent_path());
    if (!result.asset) {
        return fail(path.string() + ": " + result.error);
    }
    Failed().Forget(path);
    // Registered, the asset lives as long as the runtime: kept for the run.
    if (velmora::Runtime::Current() != nullptr) {
        velmora::Resources::Register<T>(resourcePath, result.asset);
    }
    return result.asset;
}

// A finish names its pattern relative to the pattern folder; a path that leaves the folder is
// refused rather than read.
bool InsidePatternFolder(const std::string& pattern) {
    const std::filesystem::path path(pattern);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Catalogue (continued)
// ---------------------------------------------------------------------------------------------

VehicleContentLoader::Result<AllVehicles> VehicleContentLoader::ParseAllVehicles(
    std::string_view text) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next test catches.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return {nullptr, "not a JSON object"};
    }
    const auto data = document.find("Data");
    if (data == document.end() || !data->is_array()) {
        return {nullptr, "\"Data\" is not an array"};
    }
    auto catalogue = std::make_shared<AllVehicles>();
    for (std::size_t index = 0; index < data->size(); ++index) {
        const json& record = (*data)[index];
        // Declared inside the loop so each record starts from fresh fields. ReadPhysics appends to
        // the curve and gear lists, so a reused car would carry over the entries of the one
        // before.
        AllVehicles::AllVehiclesDatas car;
        std::string error;
        // One faulty record costs only itself: of three records with a bad second one, the first
        // and third stay, in file order.
        if (!ReadRecord(record, car, error)) {
            velmora::Log::Warning("VehicleContentLoader | ParseAllVehicles | " +
                                  RecordName(record, index) + " left out: " + error);
            continue;
        }
        catalogue->Data.push_back(std::move(car));
    }
    // Reached both for an empty "Data" array and when every record was left out.
    if (catalogue->Data.empty()) {
        return {nullptr, "the catalogue holds no usable car"};
    }
    return {std::move(catalogue), {}};
}

// ---------------------------------------------------------------------------------------------
// Finish list
// ---------------------------------------------------------------------------------------------

VehicleContentLoader::Result<VehicleMaterialType> VehicleContentLoader::ParseMaterialsTypes(
    std::string_view text, const std::filesystem::path& patternFolder) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return {nullptr, "not a JSON object"};
    }
    const auto list = document.find("materialsTypes");
    if (list == document.end() || !list->is_array()) {
        return {nullptr, "\"materialsTypes\" is not an array"};
    }
    auto finishes = std::make_shared<VehicleMaterialType>();
    for (std::size_t index = 0; index < list->size(); ++index) {
        const json& entry = (*list)[index];
        const std::string where = "finish " + std::to_string(index);
        if (!entry.is_object()) {
            velmora::Log::Warning("VehicleContentLoader | ParseMaterialsTypes | " + where +
                                  " left out: is not an object");
            continue;
        }
        FieldReader reader(entry);
        VehicleMaterialType::MaterialsTypes finish;
        finish.title = reader.String("title", true, false);
        finish.id = reader.Int("id", INT32_MIN, INT32_MAX);
        finish.metallic = reader.Number("metallic", -1.0F);
        finish.smoothness = reader.Number("smoothness", -1.0F);
        if (reader.ok() && (finish.metallic > 1.0F || finish.smoothness > 1.0F)) {
            reader.Fail("metallic and smoothness", "must lie between 0 and 1");
        }
        const std::string pattern = reader.String("detailAlbedoTexture", false);
        if (!reader.ok()) {
            velmora::Log::Warning("VehicleContentLoader | ParseMaterialsTypes | " + where +
                                  " left out: " + reader.error());
            continue;
        }
        if (!pattern.empty() && !InsidePatternFolder(pattern)) {
            velmora::Log::Warning("VehicleContentLoader | ParseMaterialsTypes | " + where + " (" +
                                  finish.title + ") stays plain: the pattern " + pattern +
                                  " lies outside its folder");
        } else if (!pattern.empty()) {
            std::optional<velmora::Image> picture =
                velmora::ReadPng((patternFolder / pattern).string());
            if (picture) {
                finish.detailAlbedoTexture =
                    std::make_shared<const PatternTexture>(std::move(*picture));
            } else {
                velmora::Log::Warning("VehicleContentLoader | ParseMaterialsTypes | " + where +
                                      " (" + finish.title + ") stays plain: no picture " + pattern);
            }
        }
        finishes->materialsTypes.push_back(std::move(finish));
    }
    if (finishes->materialsTypes.empty()) {
        return {nullptr, "the list holds no usable finish"};
    }
    return {std::move(finishes), {}};
}

// ---------------------------------------------------------------------------------------------
// Loading from the content folder
// ---------------------------------------------------------------------------------------------

std::shared_ptr<const AllVehicles> VehicleContentLoader::LoadAllVehicles() {
    // Every call reads and parses the file again; no registered catalogue is looked for here. The
    // lambda drops the folder, which the catalogue parser has no use for.
    return LoadAndRegister<AllVehicles>("LoadAllVehicles", ALL_VEHICLES_FILE,
                                        AllVehicles::RESOURCE_PATH,
                                        [](const std::string& text, const std::filesystem::path&) {
                                            return ParseAllVehicles(text);
                                        });
}

std::shared_ptr<const VehicleMaterialType> VehicleContentLoader::LoadMaterialsTypes() {
    // Passes the folder on for the pattern pictures. VehicleMaterialType::Instance() is the way in
    // that reuses a registered list.
    return LoadAndRegister<VehicleMaterialType>(
        "LoadMaterialsTypes", MATERIALS_TYPES_FILE, VehicleMaterialType::RESOURCE_PATH,
        [](const std::string& text, const std::filesystem::path& folder) {
            return ParseMaterialsTypes(text, folder);
        });
}
