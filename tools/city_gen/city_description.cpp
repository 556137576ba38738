/*
 * Turns a city's JSON document into a CityDescription and refuses one that breaks the rules
 * checked here. parse checks each value by itself and fills in defaults; only when it succeeds
 * does checkNetwork build the roads and test how roads, water, toll plaza and routes fit together.
 * Both report through one Reader, whose methods return false and leave a message, so that chains
 * of && and early returns stop at the first problem. The caller's description is replaced only
 * after both steps pass.
 */
#include "tools/city_gen/city_description.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "tools/city_gen/city_roads.h"

namespace cb::citygen {
namespace {

// Reads one JSON value into the description, or says what is wrong with it;
// `where` is the key path ("roads[2].from") the message names.
class Reader {
public:
    // Holds the message of the latest fail(). Callers stop at the first false, so it describes the
    // first problem found.
    std::string error;

    // Refusing unknown keys catches a misspelled optional key, which would otherwise be ignored
    // and its default used. A missing key is not noticed here; `where` is empty for the document's
    // root.
    bool keys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!obj.is_object()) return fail(where, "expected an object");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) return fail(where.empty() ? it.key() : where + "." + it.key(), "unknown key");
        }
        return true;
    }
    // Both limits are allowed values. NaN needs the finite test because it would pass both range
    // comparisons. `out` is already set when the range test fails, so it must not be used after a
    // false.
    bool number(const Json& j, const std::string& where, double& out, double lo, double hi) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) return fail(where, "expected a number");
        out = j.get<double>();
        if (out < lo || out > hi) return fail(where, cat("must lie between ", lo, " and ", hi));
        return true;
    }
    // A number written as 20.0 is a float to the JSON library and is refused. The range is tested
    // on the wide type before narrowing to int.
    bool integer(const Json& j, const std::string& where, int& out, int lo, int hi) {
        if (!j.is_number_integer()) return fail(where, "expected a whole number");
        const long long v = j.get<long long>();
        if (v < lo || v > hi) return fail(where, cat("must lie between ", lo, " and ", hi));
        out = static_cast<int>(v);
        return true;
    }
    bool text(const Json& j, const std::string& where, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty()) return fail(where, "expected a non-empty string");
        out = j.get<std::string>();
        if (out.find('/') != std::string::npos) return fail(where, "a name cannot hold '/'");
        return true;
    }
    bool flag(const Json& j, const std::string& where, bool& out) {
        if (!j.is_boolean()) return fail(where, "expected true or false");
        out = j.get<bool>();
        return true;
    }
    // `half` is half the map's size: the map is centred on the origin, so with a size of 1000 each
    // coordinate runs from -500 to 500.
    bool point(const Json& j, const std::string& where, Point& out, double half) {
        if (!j.is_array() || j.size() != 2) return fail(where, "expected [x, z]");
        return number(j[0], where + "[0]", out[0], -half, half) && number(j[1], where + "[1]", out[1], -half, half);
    }
    bool rect(const Json& j, const std::string& where, Rect& out, double half) {
        if (!j.is_array() || j.size() != 4) return fail(where, "expected [x0, z0, x1, z1]");
        if (!number(j[0], where, out.x0, -half, half) || !number(j[1], where, out.z0, -half, half) ||
            !number(j[2], where, out.x1, -half, half) || !number(j[3], where, out.z1, -half, half))
            return false;
        // Corners in the wrong order are refused, not swapped, and a rectangle without area fails
        // too. Later code can then rely on positive side lengths.
        if (out.x0 >= out.x1 || out.z0 >= out.z1) return fail(where, "needs x0 < x1 and z0 < z1");
        return true;
    }
    // A missing list passes and counts as empty; one that is present must be an array, because
    // parse indexes it by position.
    bool list(const Json& doc, const char* key) {
        if (doc.contains(key) && !doc[key].is_array()) return fail(key, "expected a list");
        return true;
    }
    // Returns false in every case so that a check can end with `return fail(...)`. With an empty
    // `where` the message stands alone, as checkNetwork uses it for faults that belong to no
    // single key.
    bool fail(const std::string& where, const std::string& what) {
        error = where.empty() ? what : "'" + where + "': " + what;
        return false;
    }
};

bool readNamedArea(Reader& r, const Json& j, const std::string& where, double half, NamedArea& out) {
    // keys() has to come first: value() throws on anything but an object, and && keeps it from
    // being reached. A missing name or area becomes null, which text() and rect() then refuse.
    return r.keys(j, where, {"name", "area"}) && r.text(j.value("name", Json()), where + ".name", out.name) &&
           r.rect(j.value("area", Json()), where + ".area", out.area, half);
}

// Required values fall back to null and so fail their type check; optional ones fall back to a
// default that passes through the same check as a written value. `size` must be read before
// anything with coordinates, since it sets their limits.
bool parse(Reader& r, const Json& doc, CityDescription& d) {
    if (!r.keys(doc, "",
                {"city", "seed", "size", "laneWidth", "sidewalkWidth", "roads", "districts", "parks", "water",
                 "areas", "routes", "tollPlaza", "coins", "lampSpacing", "treesPerPark"}))
        return false;
    if (!r.text(doc.value("city", Json()), "city", d.city)) return false;
    if (d.city.rfind("City_", 0) != 0) return r.fail("city", "must be \"City_\" followed by its number");
    // The seed has no default. The JSON parser stores whole numbers from zero up as unsigned, so
    // -1 and 1.0 are both refused.
    if (!doc.contains("seed") || !doc["seed"].is_number_unsigned()) return r.fail("seed", "expected a whole number");
    d.seed = doc["seed"].get<unsigned long long>();
    if (!r.number(doc.value("size", Json(1000)), "size", d.size, 100, 4000)) return false;
    if (!r.number(doc.value("laneWidth", Json(3.5)), "laneWidth", d.laneWidth, 2.5, 5)) return false;
    if (!r.number(doc.value("sidewalkWidth", Json(4)), "sidewalkWidth", d.sidewalkWidth, 1.5, 10)) return false;
    if (!r.number(doc.value("lampSpacing", Json(50)), "lampSpacing", d.lampSpacing, 10, 1000)) return false;
    if (!r.integer(doc.value("treesPerPark", Json(20)), "treesPerPark", d.treesPerPark, 0, 200)) return false;
    const double half = d.size / 2;
    for (const char* key : {"roads", "districts", "parks", "water", "areas", "routes"})
        if (!r.list(doc, key)) return false;

    const Json roads = doc.value("roads", Json::array());
    if (roads.empty()) return r.fail("roads", "a city needs at least one road");
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const std::string w = cat("roads[", i, "]");
        RoadDesc rd;
        const Json& j = roads[i];
        if (!r.keys(j, w, {"name", "from", "to", "oneWay", "highway", "sidewalks"}) ||
            !r.text(j.value("name", Json()), w + ".name", rd.name) ||
            !r.point(j.value("from", Json()), w + ".from", rd.from, half) ||
            !r.point(j.value("to", Json()), w + ".to", rd.to, half) ||
            !r.flag(j.value("oneWay", Json(false)), w + ".oneWay", rd.oneWay) ||
            !r.flag(j.value("highway", Json(false)), w + ".highway", rd.highway) ||
            !r.flag(j.value("sidewalks", Json(true)), w + ".sidewalks", rd.sidewalks))
            return false;
        d.roads.push_back(rd);
    }
    // Taking the length through value() gives 0 when the list is missing, so doc["districts"] is
    // never indexed then; on a const object, [] with a missing key is undefined. The loops below
    // do the same.
    for (std::size_t i = 0; i < doc.value("districts", Json::array()).size(); ++i) {
        const Json& j = doc["districts"][i];
        const std::string w = cat("districts[", i, "]");
        DistrictDesc dd;
        Json h = j.value("heights", Json::array({8, 20}));
        if (!r.keys(j, w, {"name", "area", "heights", "lot"}) || !r.text(j.value("name", Json()), w + ".name", dd.name) ||
            !r.rect(j.value("area", Json()), w + ".area", dd.area, half))
            return false;
        if (!h.is_array() || h.size() != 2) return r.fail(w + ".heights", "expected [lowest, highest]");
        // The lowest height is read first because it is the lower limit for the highest: [20, 8]
        // fails since 8 is not between 20 and 400, while [15, 15] passes. The defaults match what
        // buildBlocks uses outside the districts.
        if (!r.number(h[0], w + ".heights", dd.minHeight, 2, 400) ||
            !r.number(h[1], w + ".heights", dd.maxHeight, dd.minHeight, 400) ||
            !r.number(j.value("lot", Json(40)), w + ".lot", dd.lot, 8, 200))
            return false;
        d.districts.push_back(dd);
    }
    for (const char* key : {"parks", "areas"})
        for (std::size_t i = 0; i < doc.value(key, Json::array()).size(); ++i) {
            NamedArea a;
            if (!readNamedArea(r, doc[key][i], cat(key, "[", i, "]"), half, a)) return false;
            (std::string(key) == "parks" ? d.parks : d.areas).push_back(a);
        }
    for (std::size_t i = 0; i < doc.value("water", Json::array()).size(); ++i) {
        const Json& j = doc["water"][i];
        const std::string w = cat("water[", i, "]");
        WaterDesc wd;
        if (!r.keys(j, w, {"name", "area", "bridged"}) || !r.text(j.value("name", Json()), w + ".name", wd.name) ||
            !r.rect(j.value("area", Json()), w + ".area", wd.area, half) ||
            !r.flag(j.value("bridged", Json(false)), w + ".bridged", wd.bridged))
            return false;
        d.water.push_back(wd);
    }
    for (std::size_t i = 0; i < doc.value("routes", Json::array()).size(); ++i) {
        const Json& j = doc["routes"][i];
        const std::string w = cat("routes[", i, "]");
        RouteDesc rd;
        if (!r.keys(j, w, {"name", "via"}) || !r.text(j.value("name", Json()), w + ".name", rd.name)) return false;
        const Json via = j.value("via", Json());
        // One point makes no leg. Whether the legs follow roads is left to checkNetwork.
        if (!via.is_array() || via.size() < 2) return r.fail(w + ".via", "expected a list of at least two points");
        for (std::size_t k = 0; k < via.size(); ++k) {
            Point p;
            if (!r.point(via[k], cat(w, ".via[", k, "]"), p, half)) return false;
            rd.via.push_back(p);
        }
        d.routes.push_back(rd);
    }
    if (doc.contains("tollPlaza")) {
        const Json& j = doc["tollPlaza"];
        // The section may be left out, but once present it needs both keys. Setting the flag
        // before they are checked does no harm, as a failed description is thrown away.
        d.hasTollPlaza = true;
        if (!r.keys(j, "tollPlaza", {"road", "at"}) || !r.text(j.value("road", Json()), "tollPlaza.road", d.tollRoad) ||
            !r.point(j.value("at", Json()), "tollPlaza.at", d.tollAt, half))
            return false;
    }
    if (doc.contains("coins")) {
        const Json& j = doc["coins"];
        if (!r.keys(j, "coins", {"count", "skipRoads"}) || !r.integer(j.value("count", Json(0)), "coins.count", d.coins, 0, 500))
            return false;
        // Only the form of the names is checked here; checkNetwork looks them up once the roads
        // exist.
        const Json skip = j.value("skipRoads", Json::array());
        if (!skip.is_array()) return r.fail("coins.skipRoads", "expected a list of road names");
        for (const Json& s : skip) {
            std::string n;
            if (!r.text(s, "coins.skipRoads", n)) return false;
            d.coinSkipRoads.push_back(n);
        }
    }
    return true;
}

// The pointer leads into `roads` and lasts only as long as that vector. checkNetwork calls this
// after refusing duplicate names, so the first match is the only one.
const Road* roadNamed(const std::vector<Road>& roads, const std::string& name) {
    for (const Road& r : roads)
        if (r.desc->name == name) return &r;
    return nullptr;
}

std::string at(const Point& p) { return cat("(", p[0], ", ", p[1], ")"); }

// What the generator needs of the road network as a whole.
bool checkNetwork(Reader& r, const CityDescription& d) {
    const std::vector<Road> roads = buildRoads(d);
    const double half = d.size / 2;
    std::set<std::string> names;
    for (const Road& road : roads) {
        const RoadDesc& rd = *road.desc;
        const std::string w = cat("road '", rd.name, "'");
        // Names must be unique because the toll plaza and the coin skip list refer to roads by
        // name.
        if (!names.insert(rd.name).second) return r.fail("", w + ": two roads have this name");
        if (rd.from[0] != rd.to[0] && rd.from[1] != rd.to[1])
            return r.fail("", w + ": roads run east-west or north-south; from and to must share x or z");
        if (rd.from == rd.to) return r.fail("", w + ": from and to are the same point");
        for (const Point& end : {rd.from, rd.to}) {
            const double al = road.alongOf(end);
            // An end is accepted on the map's edge or on another road's centre line. With a size
            // of 1000, a road ending at 500 along its own axis passes here, while one ending at
            // 480 must meet another road.
            if (std::abs(al) == half) continue;  // leaves the map
            bool meets = false;
            // The road itself is left out, since its own end lies on its own centre line.
            for (const Road& o : roads)
                if (o.index != road.index && o.onCentreLine(end)) meets = true;
            if (!meets)
                return r.fail("", cat(w, ": its end at ", at(end),
                                      " meets no other road and is not at the city's edge (a dangling road)"));
        }
        for (const Road& o : roads) {
            // The index test takes each pair once; crossing roads may overlap and are skipped.
            if (o.index <= road.index || o.alongX != road.alongX) continue;
            // Strict comparisons let two roads on one line touch end to end.
            const bool spansMeet = o.a0 < road.a1 && road.a0 < o.a1;
            // Room for both sidewalks is required even for roads without them. Two roads 7 wide
            // with sidewalks of 4 need 7 + 8 = 15 between centre lines, so 14 is refused and 15
            // passes.
            if (spansMeet && std::abs(o.c - road.c) < (o.width + road.width) / 2 + 2 * d.sidewalkWidth)
                return r.fail("", cat(w, " and road '", o.desc->name, "' run side by side and overlap"));
        }
    }
    for (const WaterDesc& wd : d.water) {
        // A river runs along its longer side; only roads across it get bridges.
        const bool riverAlongX = wd.area.x1 - wd.area.x0 >= wd.area.z1 - wd.area.z0;
        for (const Road& road : roads) {
            if (!overlaps(wd.area, road.rect())) continue;
            if (!wd.bridged)
                return r.fail("", cat("water '", wd.name, "' lies across road '", road.desc->name,
                                      "' (give it \"bridged\": true to make it a river)"));
            if (road.alongX == riverAlongX)
                return r.fail("", cat("road '", road.desc->name, "' runs along the river '", wd.name,
                                      "' instead of crossing it"));
        }
    }
    if (d.hasTollPlaza) {
        const Road* road = roadNamed(roads, d.tollRoad);
        // This test must come before the next one, which uses the pointer.
        if (!road) return r.fail("tollPlaza.road", cat("no road is named '", d.tollRoad, "'"));
        if (!road->onCentreLine(d.tollAt))
            return r.fail("tollPlaza.at", cat(at(d.tollAt), " is not on the centre line of road '", d.tollRoad, "'"));
    }
    for (const std::string& n : d.coinSkipRoads)
        if (!roadNamed(roads, n)) return r.fail("coins.skipRoads", cat("no road is named '", n, "'"));
    for (const RouteDesc& rt : d.routes)
        for (std::size_t k = 0; k + 1 < rt.via.size(); ++k) {
            const Point a = rt.via[k], b = rt.via[k + 1];
            bool onRoad = false;
            // One road has to carry both ends of a leg, so a route that turns needs a via point at
            // the corner, which lies on both roads. Two points on different roads fail even if
            // those roads cross.
            for (const Road& road : roads)
                if (road.onCentreLine(a) && road.onCentreLine(b)) onRoad = true;
            if (!onRoad)
                return r.fail("", cat("route '", rt.name, "': from ", at(a), " to ", at(b), " is not along one road"));
        }
    return true;
}

}  // namespace

bool cityDescriptionFromJson(const Json& doc, std::string_view label, CityDescription& out, std::string& error) {
    // Works on a local description, so `out` keeps its old contents on failure. The label goes in
    // front of the message to tell which document was at fault.
    Reader r;
    CityDescription d;
    if (!parse(r, doc, d) || !checkNetwork(r, d)) {
        error = cat(label, ": ", r.error);
        return false;
    }
    out = std::move(d);
    return true;
}

bool readCityDescription(const std::filesystem::path& file, std::string_view label, CityDescription& out,
                         std::string& error) {
    Json doc;
    // && keeps a document that could not be read from being parsed; `error` is handed to both
    // steps.
    return readJsonFile(file, label, doc, error) && cityDescriptionFromJson(doc, label, out, error);
}

}  // namespace cb::citygen
