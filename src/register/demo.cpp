/*
 * Generates a reproducible demonstration register, then later fills in the values that depend on
 * calculated amounts. writeDemoRegister seeds one Rng from the options and draws every value from
 * it in a fixed order, so the same seed and count give the same files. Each table is streamed
 * through a TableStream into a temporary file, and the renames over the tables happen only after
 * every row of every table is written. The settings counters are advanced last.
 * settleDemoDispositions works on an opened Store once the applications carry amounts, and ends by
 * calling settleDemoExpiries.
 */
#include "register/demo.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

// splitmix64: the same numbers on every platform for a given seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces a draw modulo n into 0..n-1, so n must be positive; 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int a, int b) { return a + below(b - a + 1); }
    // True when a draw in 0..99 is below percent, so chance(45) holds for 45 of the 100 outcomes.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const std::array<T, N>& a) {
        return a[static_cast<size_t>(below(static_cast<int>(N)))];
    }

private:
    std::uint64_t s_;
};

// Draws index these pools by their size, so adding or removing an entry changes which names and
// streets later draws yield for a given seed.
const std::array<const char*, 40> kSurnames = {
    "Popescu", "Ionescu", "Bălan", "Ştefănescu", "Ţurcanu", "Mureşan", "Dumitrescu", "Năstase", "Stănescu",
    "Pîrvu", "Lungu", "Munteanu", "Răducanu", "Şerban", "Tănase", "Constantinescu", "Matei", "Ciobanu", "Neagu",
    "Oprea", "Dinu", "Vasile", "Gheorghiu", "Rusu", "Cristea", "Toma", "Sârbu", "Nistor", "Iordache", "Florea",
    "Sandu", "Stan", "Ţicău", "Şandru", "Albu", "Zamfir", "Căpraru", "Dobre", "Enache", "Mocanu"};
const std::array<const char*, 20> kMale = {"Ion", "Gheorghe", "Vasile", "Constantin", "Mihai", "Andrei", "Ştefan",
                                           "Nicolae", "Dumitru", "Costel", "Florin", "Cătălin", "Marian", "Adrian",
                                           "Petru", "Ionuţ", "Răzvan", "Sorin", "Bogdan", "Tudor"};
const std::array<const char*, 20> kFemale = {"Maria", "Elena", "Ioana", "Ana", "Mihaela", "Andreea", "Cristina",
                                             "Gabriela", "Ştefania", "Florentina", "Mădălina", "Alina", "Daniela",
                                             "Luminiţa", "Tănţica", "Rodica", "Georgiana", "Irina", "Bianca",
                                             "Roxana"};
const std::array<const char*, 12> kStreets = {"Str. Mihai Viteazu", "Str. Ştefan cel Mare", "Str. Libertăţii",
                                              "Str. Republicii", "Str. Gării", "Str. Şcolii", "Str. Morii",
                                              "Str. Florilor", "Bd. Unirii", "Str. Ţepeş Vodă", "Str. Păcii",
                                              "Str. Câmpului"};
const std::array<const char*, 6> kJobs = {"fără ocupaţie", "zilier", "agricultor", "casnică", "pensionar",
                                          "lucrător necalificat"};
const std::array<const char*, 4> kSchools = {"Şcoala Gimnazială nr. 1", "Liceul Teoretic \"Mihai Eminescu\"",
                                             "Grădiniţa cu program normal nr. 2", "Şcoala Gimnazială \"Ion Creangă\""};

// Builds a 13-digit identifier: the sex digit, a two-digit year, month and day, a number 1–46 and
// one 1–999, all zero-padded, then a check digit. The check digit is the weighted sum of the first
// 12 digits modulo 11, with a remainder of 10 written as 1. Callers pass a single digit, so the
// prefix is exactly 12 characters.
std::string cnpFor(Rng& r, int sexDigit, const Date& born) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d%03d", sexDigit, born.year % 100, born.month, born.day,
                  r.between(1, 46), r.between(1, 999));
    static const int w[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (buf[i] - '0') * w[i];
    int c = sum % 11;
    if (c == 10) c = 1;
    return std::string(buf, 12) + static_cast<char>('0' + c);
}

// Draws the year, then the month, then a day bounded by daysInMonth for that year and month, so
// every result is a real calendar day.
Date randomDate(Rng& r, int y0, int y1) {
    int y = r.between(y0, y1), m = r.between(1, 12);
    return Date{y, m, r.between(1, daysInMonth(y, m))};
}

// Streams encoded records of one table to a temporary file; finish() sets the
// count and renames it over the table.
class TableStream {
public:
    TableStream(const fs::path& dir, const TableDef& def) : def_(def) {
        // Reuses the existing file's name in whatever case it has. The final rename then replaces
        // that file rather than leaving a second one beside it on a case-sensitive file system.
        path_ = findTableFile(dir, def.name);
        if (path_.empty()) path_ = dir / std::string(def.fileName);
        tmp_ = path_;
        tmp_ += ".demo-new";
        f_ = std::fopen(tmp_.c_str(), "wb");
        if (!f_) throw StoreError("Nu se poate scrie " + tmp_.string());
        // The header goes out with a record count of 0, which finish() patches. Parsing the same
        // bytes back gives the DbfHeader that encodeRecord encodes each row against.
        std::string head = buildHeader(*def.fields, 0);
        h_ = parseHeader(head, head.size(), def.fileName.data());
        std::fwrite(head.data(), 1, head.size(), f_);
        // Lower-cased keys let set() match a field whatever case the caller writes, so "idDisp"
        // and "IDDISP" find the same column.
        for (size_t i = 0; i < def.fields->size(); ++i) index_[asciiLower((*def.fields)[i].name)] = i;
        row_.resize(def.fields->size());
    }
    // A stream that never reached finish(), for instance because an exception unwound
    // writeDemoRegister, deletes its temporary file and leaves the table it would have replaced
    // untouched.
    ~TableStream() {
        if (f_) {
            std::fclose(f_);
            std::remove(tmp_.c_str());
        }
    }
    void set(std::string_view field, Value v) {
        auto it = index_.find(asciiLower(field));
        if (it == index_.end()) throw StoreError("Camp necunoscut in demo: " + std::string(field));
        row_[it->second] = std::move(v);
    }
    void clear() {
        // Needed before each new record, because any field the record does not set would otherwise
        // keep the previous record's value.
        for (auto& v : row_) v = Value();
    }
    const std::vector<Value>& row() const { return row_; }
    // Copies a whole row by position, so it only fits tables with the same layout, such as Adulti
    // and AdultiOld.
    void setRow(const std::vector<Value>& r) { row_ = r; }
    // The row stays as it is after writing, so a caller may change single fields and write again.
    void write() {
        std::string rec = encodeRecord(h_, row_, std::string(def_.name));
        std::fwrite(rec.data(), 1, rec.size(), f_);
        ++count_;
    }
    long long count() const { return count_; }
    // Appends the 0x1A end-of-file byte and writes count_ as a 32-bit little-endian number over
    // the header's record count at byte 4. It then flushes and fsyncs. The rename comes only after
    // that, so a failure before it leaves the old table in place.
    void finish() {
        std::fputc(0x1A, f_);
        std::fseek(f_, 4, SEEK_SET);
        unsigned char c[4];
        for (int i = 0; i < 4; ++i) c[i] = static_cast<unsigned char>((count_ >> (8 * i)) & 0xFF);
        std::fwrite(c, 1, 4, f_);
        if (std::fflush(f_) != 0 || ::fsync(fileno(f_)) != 0) throw StoreError("Nu se poate scrie " + tmp_.string());
        std::fclose(f_);
        f_ = nullptr;
        fs::rename(tmp_, path_);
    }

private:
    const TableDef& def_;
    fs::path path_, tmp_;
    std::FILE* f_ = nullptr;
    DbfHeader h_;
    std::map<std::string, size_t> index_;
    std::vector<Value> row_;
    long long count_ = 0;
};

}  // namespace

DemoSummary writeDemoRegister(const fs::path& dataDir, const DemoOptions& o) {
    // A count of 0 is accepted: the tables are written empty, no log lines are made and every
    // counter is set to 1.
    if (o.applications < 0) throw StoreError("Numarul de cereri trebuie sa fie pozitiv");
    // Also makes the folder, which the temporary files opened below need.
    createMissingTables(dataDir);
    Rng r(o.seed);
    std::map<std::string, std::unique_ptr<TableStream>> ts;
    for (const auto& d : tableDefs()) ts[std::string(d.name)] = std::make_unique<TableStream>(dataDir, d);
    TableStream &cer = *ts["Cereri"], &adu = *ts["Adulti"], &cop = *ts["Copii"], &fis = *ts["FiseV"],
                &cerO = *ts["CereriOld"], &aduO = *ts["AdultiOld"], &copO = *ts["CopiiOld"],
                &dis = *ts["Dispozitii"], &adv = *ts["Adeverinte"], &log = *ts["Log"];
    DemoSummary sum;
    // Running ids and numbers shared by all applications. Each ends as the last value used, and
    // the settings get that value plus one.
    long long idAd = 0, idCop = 0, idDisp = 0, idFisa = 0, idAdev = 0, nrD = 0, nrA = 0;
    const char* user = "BIROU-1 - operator";

    for (int app = 1; app <= o.applications; ++app) {
        Date datac = randomDate(r, 2023, 2025);
        const char* surname = r.pick(kSurnames);
        bool holderMale = r.chance(45);
        Date holderBorn = randomDate(r, 1950, 2003);
        // The first digit follows sex and century: 1 or 2 for birth years before 2000, 5 or 6 from
        // 2000.
        std::string holderCnp = cnpFor(r, holderBorn.year >= 2000 ? (holderMale ? 5 : 6) : (holderMale ? 1 : 2), holderBorn);
        std::string holderFirst = holderMale ? r.pick(kMale) : r.pick(kFemale);
        bool partner = r.chance(55);
        int others = r.chance(15) ? r.between(1, 2) : 0;
        int children = r.chance(60) ? r.between(1, 4) : 0;
        std::string street = r.pick(kStreets);
        std::string nr = std::to_string(r.between(1, 150));

        // adults
        struct Person {
            std::vector<Value> row;
        };
        std::vector<std::vector<Value>> adultRows, childRows;
        long long tvenit = 0;
        // Adult 0 is the holder, adult 1 is the partner when there is one, and the rest are other
        // adults. With a partner and two others, the roles run 0, 1, 2, 2.
        int nAdults = 1 + (partner ? 1 : 0) + others;
        for (int k = 0; k < nAdults; ++k) {
            int role = k == 0 ? 0 : (k == 1 && partner) ? 1 : 2;
            bool male = k == 0 ? holderMale : role == 1 ? !holderMale : r.chance(50);
            Date born = k == 0 ? holderBorn : randomDate(r, 1945, 2005);
            std::string cnp = k == 0 ? holderCnp : cnpFor(r, born.year >= 2000 ? (male ? 5 : 6) : (male ? 1 : 2), born);
            long long venit = r.chance(40) ? 0 : r.between(100, 2500);
            tvenit += venit;
            adu.clear();
            adu.set("IDAD", ++idAd);
            adu.set("IDCERE", app);
            adu.set("idDisp", 0);
            adu.set("TipAD", role);
            // Only other adults draw here, half of them a different surname; the short-circuit
            // means roles 0 and 1 consume no draw.
            adu.set("NUMEA", role == 2 && r.chance(50) ? r.pick(kSurnames) : surname);
            adu.set("PRENUMEA", k == 0 ? holderFirst : std::string(male ? r.pick(kMale) : r.pick(kFemale)));
            adu.set("CNPA", cnp);
            adu.set("DataN", born);
            adu.set("CETATA", 0);
            adu.set("ACTA", "CI");
            adu.set("CISeriaA", "AB");
            adu.set("CINrA", std::to_string(100000 + r.below(900000)));
            adu.set("CIElibA", "SPCLEP");
            adu.set("CIDataA", addMonths(datac, -r.between(6, 90)));
            adu.set("CIDataExpA", addMonths(datac, r.between(6, 90)));
            adu.set("InAfara", "NU");
            // Only the holder gets an address and mobile number; for the others those fields stay
            // empty because of the clear() above.
            if (k == 0) {
                adu.set("StrA", street);
                adu.set("StrNrA", nr);
                adu.set("LocalitA", "Târgu Frumos");
                adu.set("JudetA", "Iaşi");
                adu.set("MobilA", "07" + std::to_string(20000000 + r.below(70000000)));
            }
            adu.set("StCivA", k == 0 ? (partner ? 1 : r.between(0, 5)) : -1);
            adu.set("SitScolA", r.between(0, 6));
            adu.set("SitProfA", r.between(0, 8));
            adu.set("SitProf8A", r.pick(kJobs));
            adu.set("VENITA", venit);
            adu.set("DizabA", r.chance(8) ? "DA" : "NU");
            adu.set("InCalcul", "DA");
            adu.set("Presteaza", k == 0 ? "DA" : "NU");
            adu.set("AptMunca", "DA");
            adu.set("Scutit", "NU");
            adu.set("MotivScut", 0);
            adu.set("StopScut", 0);
            adu.set("AJOFM", r.between(0, 2));
            adu.set("AdevSom", "");
            adu.set("AdevSomD0", 0);
            adu.set("AdevSomD1", 0);
            adu.set("AdevVen", "");
            adu.set("AdevVenD0", 0);
            adu.set("AdevVenD1", 0);
            adu.write();
            adultRows.push_back(adu.row());
        }
        for (int k = 0; k < children; ++k) {
            bool male = r.chance(50);
            Date born = randomDate(r, 2008, 2023);
            cop.clear();
            cop.set("IDCOP", ++idCop);
            cop.set("IDCERE", app);
            cop.set("idDisp", 0);
            cop.set("NUMEC", surname);
            cop.set("PRENUMEC", std::string(male ? r.pick(kMale) : r.pick(kFemale)));
            cop.set("CNPC", cnpFor(r, male ? 5 : 6, born));
            cop.set("DataN", born);
            cop.set("ACTA", "CN");
            cop.set("Ruda", r.between(0, 2));
            cop.set("SitScol", r.between(0, 5));
            cop.set("SCOALA", r.pick(kSchools));
            cop.set("LOC", "Târgu Frumos");
            cop.set("DizabA", "NU");
            cop.set("InStrain", "NU");
            cop.set("NrAbsente", r.chance(10) ? r.between(1, 30) : 0);
            cop.set("Tichete", r.chance(20) ? "X" : " ");
            cop.set("InCalcul", 100);
            cop.set("InCalculS", "");
            cop.write();
            childRows.push_back(cop.row());
        }

        // dispositions: none, one, or an approval followed by another kind
        int nDisp = r.chance(30) ? 0 : r.chance(70) ? 1 : 2;
        // nDisp, drawn just above, is 0 for 30% of applications, 1 for 49% (70% of the rest) and 2
        // for 21%. stare holds the last disposition's kind, is 0 when there is none, and becomes
        // the application's STARE.
        int stare = 0;
        long long lastDisp = 0, approvalNr = 0;
        Date approvalDate = datac;
        std::vector<std::pair<long long, int>> disps;  // id, kind
        // The first disposition falls 5–25 days after the application; each later one falls 1–10
        // months after the one before.
        Date dd = addDays(datac, r.between(5, 25));
        for (int k = 0; k < nDisp; ++k) {
            // The first kind is 1 in 85% of cases, otherwise 2; a second is one of 4, 5, 6 and 7.
            int kind = k == 0 ? (r.chance(85) ? 1 : 2) : std::array<int, 4>{4, 5, 6, 7}[static_cast<size_t>(r.below(4))];
            // A first disposition of kind 2 ends the chain, so the application keeps one
            // disposition even when two were drawn. The second kind has already consumed a draw.
            if (k == 1 && stare == 2) break;
            ++idDisp;
            ++nrD;
            dis.clear();
            dis.set("idDisp", idDisp);
            dis.set("idCere", app);
            dis.set("TipD", kind);
            dis.set("Comuna", "-");
            dis.set("NrD", nrD);
            dis.set("DataD", dd);
            dis.set("DataStart", dd);
            dis.set("DataExp", kNoEndDay);
            dis.set("Motiv", kind == 2 ? "0" : "");
            dis.set("AjutInc", 0);
            dis.set("AjutFam", 0);
            dis.set("QOR", 0);
            dis.set("AjutIncOld", 0);
            dis.set("AjutFamOld", 0);
            dis.set("idDispOld", lastDisp);
            dis.set("StareOld", stare);
            dis.write();
            if (kind == 1) {
                approvalNr = nrD;
                approvalDate = dd;
            }
            disps.emplace_back(idDisp, kind);
            lastDisp = idDisp;
            stare = kind;
            dd = addMonths(dd, r.between(1, 10));
        }

        int nrAdCalc = nAdults, nrCop = children;
        // Household type from children, partner and age. Without children or partner, a holder
        // born 1955 whose application falls in 2024 is at least 65 by year (1955 <= 1959) and gets
        // 4; otherwise 3.
        int tipPers = children > 0 ? (partner ? 0 : 1) : (partner ? 2 : (holderBorn.year <= datac.year - 65 ? 4 : 3));
        cer.clear();
        cer.set("IDCERE", app);
        cer.set("idDisp", lastDisp);
        cer.set("STARE", stare);
        cer.set("TipPers", tipPers);
        cer.set("RefuzaVMG", "");
        cer.set("Despartita", "");
        cer.set("NrD", approvalNr);
        // Without an approval, the application's own date (as the upgrade's
        // step 22 would give it).
        cer.set("DataD", approvalNr ? approvalDate : datac);
        cer.set("NRC", app);
        cer.set("DATAC", datac);
        cer.set("NUMES", surname);
        cer.set("PRENUMES", holderFirst);
        cer.set("CNPS", holderCnp);
        cer.set("CETATS", 0);
        cer.set("ACTS", "CI");
        cer.set("CISeriaS", "AB");
        cer.set("CINrS", std::to_string(100000 + r.below(900000)));
        cer.set("CIElibS", "SPCLEP");
        cer.set("CIDataS", addMonths(datac, -r.between(6, 90)));
        cer.set("CIDataExpS", addMonths(datac, r.between(6, 90)));
        cer.set("StrS", street);
        cer.set("StrNrS", nr);
        cer.set("BlocS", r.chance(30) ? std::string(1, 'B').append(std::to_string(r.between(1, 20))) : std::string());
        cer.set("LocalitS", "Târgu Frumos");
        cer.set("JudetS", "Iaşi");
        cer.set("MobilS", "07" + std::to_string(20000000 + r.below(70000000)));
        cer.set("TipS", 0);
        cer.set("QOR", "X");
        cer.set("INCALZ", r.chance(40) ? "X" : "");
        cer.set("SUPLIM", "");
        cer.set("AlteDreptA", "NU");
        cer.set("VenitAgr", 0);
        cer.set("Stimulent", 0);
        cer.set("TVENIT", tvenit);
        cer.set("VenitLAj", 0);
        cer.set("NrAdulti", nAdults);
        cer.set("NrAdCalc", nrAdCalc);
        cer.set("NrCopii", nrCop);
        cer.set("NrCopCalc", nrCop);
        cer.set("NrCopExcl", 0);
        cer.set("RespinsC5", "NU");
        cer.set("AjutIncl", 0);
        cer.set("AjIncStop", "NU");
        cer.set("AjutFam", 0);
        cer.set("TAJUT", 0);
        for (const char* f : {"LocSolo", "ModelLoc", "NrCamere", "RJLoc", "ModDob", "TipLoc"}) cer.set(f, r.between(0, 2));
        cer.set("Polita", "NU");
        cer.set("PolData0", 0);
        cer.set("PolData1", 0);
        cer.set("PolAcop", "NU");
        cer.set("TipEnergie", r.between(0, 4));
        cer.set("LUNAC", formatMonthYear(addMonths(datac, -1)));
        cer.set("BUN7", "X");
        cer.set("VenitAlte", 0);
        cer.set("VenitAgri", 1);
        cer.set("Conturi", "");
        cer.set("Mandat", r.chance(50) ? "X" : "");
        cer.write();
        std::vector<Value> appRow = cer.row();

        // a snapshot of the household at each disposition
        for (auto& [id, kind] : disps) {
            (void)kind;
            // Every disposition gets a copy of the application and of each adult and child row,
            // differing only in idDisp. Two dispositions for three adults and one child give two
            // CereriOld, six AdultiOld and two CopiiOld rows.
            cerO.setRow(appRow);
            cerO.set("idDisp", id);
            cerO.write();
            for (auto& a : adultRows) {
                aduO.setRow(a);
                aduO.set("idDisp", id);
                aduO.write();
            }
            for (auto& c : childRows) {
                copO.setRow(c);
                copO.set("idDisp", id);
                copO.write();
            }
        }

        // 20% of applications get an inquiry sheet whose number equals its id, valid six months
        // from a day 1–20 after the application.
        if (r.chance(20)) {
            fis.clear();
            fis.set("idFisa", ++idFisa);
            fis.set("idCere", app);
            fis.set("NrF", idFisa);
            Date df = addDays(datac, r.between(1, 20));
            fis.set("DataF", df);
            fis.set("DataExp", addMonths(df, 6));
            fis.set("Suspiciuni", "");
            fis.set("Perioada", formatDate(df) + "-" + formatDate(addMonths(df, 6)));
            fis.set("NRC", app);
            fis.set("DATAC", datac);
            fis.set("NumeS", surname);
            fis.set("PrenumeS", holderFirst);
            fis.set("Operator", "Ana Mureşan");
            fis.set("Obs12", "Familia locuieşte la adresa declarată.");
            fis.set("Concluzii", "Se propune acordarea venitului minim de incluziune.");
            fis.write();
        }
        if (r.chance(15)) {
            adv.clear();
            adv.set("idAdev", ++idAdev);
            adv.set("idCere", app);
            bool notif = r.chance(30);
            adv.set("Tip", notif ? 2 : 1);
            adv.set("TipA", 0);
            adv.set("TipAD", 0);
            adv.set("NrA", ++nrA);
            adv.set("DataA", addDays(datac, r.between(1, 60)));
            adv.set("Nume", std::string(surname) + " " + holderFirst);
            // The holder's IDAD: IDAD is the first field of the adults layout, and adultRows
            // always holds the holder first.
            adv.set("idOm", adultRows.front()[0]);
            adv.set("Serveste", notif ? "" : "medicul de familie");
            adv.write();
        }
    }
    // The last log lines.
    int logLines = std::min(o.applications * 2, 1200);
    // Log lines number twice the applications, at most 1200; the day moves on by one every 40
    // lines.
    Date ld{2025, 1, 6};
    for (int i = 1; i <= logLines; ++i) {
        log.clear();
        log.set("IDLOG", i);
        if (i % 40 == 0) ld = addDays(ld, 1);
        log.set("DATAL", ld);
        char t[16];
        std::snprintf(t, sizeof t, "%02d:%02d:%02d", 8 + (i % 9), (i * 7) % 60, (i * 13) % 60);
        log.set("ORA", t);
        int app = o.applications > 0 ? 1 + r.below(o.applications) : 0;
        log.set("ACTIUNE", i % 25 == 1 ? std::string("Pornire program")
                                       : "Modificare Cerere " + std::to_string(app) + " / " + formatDate(ld));
        log.set("UTILIZATOR", user);
        log.write();
    }

    // Finishes in the map's alphabetical order. If one finish() throws, the tables already renamed
    // stay replaced, and the remaining streams delete their temporary files when destroyed.
    for (auto& [n, t] : ts) t->finish();
    sum.applications = cer.count();
    sum.adults = adu.count();
    sum.children = cop.count();
    sum.dispositions = dis.count();
    sum.snapshots = cerO.count();
    sum.sheets = fis.count();
    sum.certificates = adv.count();
    sum.logLines = log.count();

    Settings settings(settingsPathsFor(dataDir));
    // Each counter is set one past the last value used: with 100 applications, IDCERE and NRC both
    // become 101. NrF follows idFisa because sheets are numbered by their ids.
    auto setNext = [&](const char* key, long long last) { settings.writeNumber("INDEX", key, fixedFromInt(last + 1)); };
    setNext("IDCERE", o.applications);
    setNext("NRC", o.applications);
    setNext("IDAD", idAd);
    setNext("IDCOP", idCop);
    setNext("idDisp", idDisp);
    setNext("NrD", nrD);
    setNext("idFisa", idFisa);
    setNext("NrF", idFisa);
    setNext("idAdev", idAdev);
    setNext("NrA", nrA);
    setNext("IDLOG", logLines);
    return sum;
}

// Reads every application's amounts. Then, in one transaction, it gives each disposition its
// amounts, copies the amounts into the application snapshots and exempts some idle adults, and
// settles the expiries afterwards.
void settleDemoDispositions(Store& st) {
    Rows apps = st.query("SELECT IDCERE, AjutIncl, AjutFam, TAJUT FROM Cereri");
    struct Amounts {
        long long inc = 0, fam = 0, total = 0;
    };
    std::map<long long, Amounts> byApp;
    for (const auto& a : apps)
        byApp[a.integer("IDCERE")] = {a.integer("AjutIncl"), a.integer("AjutFam"), a.integer("TAJUT")};
    // Sorted by application, then id, so each application's dispositions are visited in issue
    // order and the previous amounts carry over from the right one.
    Rows disps = st.query("SELECT idDisp, idCere, TipD FROM Dispozitii ORDER BY idCere, idDisp");
    inTransaction(st, [&] {
        long long app = -1, prevInc = 0, prevFam = 0;
        for (const auto& d : disps) {
            if (d.integer("idCere") != app) {
                app = d.integer("idCere");
                prevInc = prevFam = 0;
            }
            const Amounts& a = byApp[app];
            long long inc = 0, fam = 0, total = 0;
            // Kinds 1, 3 and 4 take the application's amounts. Kind 7 keeps the previous inclusion
            // aid plus the current family aid. Others get zeros. With amounts 300, 100, 400, a
            // kind 1 then a kind 5 give 300/100/400 with old 0/0, then 0/0/0 with old 300/100.
            switch (d.int32("TipD")) {
            case 1: case 3: case 4: inc = a.inc; fam = a.fam; total = a.total; break;
            case 7: inc = prevInc; fam = a.fam; total = prevInc + a.fam; break;
            default: break;
            }
            st.exec("UPDATE Dispozitii SET AjutInc = ?, AjutFam = ?, QOR = ?, AjutIncOld = ?, AjutFamOld = ? "
                    "WHERE idDisp = ?",
                    {inc, fam, total, prevInc, prevFam, d.integer("idDisp")});
            prevInc = inc;
            prevFam = fam;
        }
        // Every snapshot of an application gets that application's current amounts, whatever
        // disposition it belongs to.
        st.exec("UPDATE CereriOld SET AjutIncl = (SELECT C.AjutIncl FROM Cereri C WHERE C.IDCERE = CereriOld.IDCERE), "
                "AjutFam = (SELECT C.AjutFam FROM Cereri C WHERE C.IDCERE = CereriOld.IDCERE), "
                "TAJUT = (SELECT C.TAJUT FROM Cereri C WHERE C.IDCERE = CereriOld.IDCERE)");
        // Every third adult who does not work is exempt: permanently, or until a
        // day spread over the years around now.
        Rows idle = st.query("SELECT IDAD FROM Adulti WHERE upper(trim(Presteaza)) <> 'DA' ORDER BY IDAD");
        // n is incremented after the check, so the 1st, 4th, 7th idle adults are exempt with n of
        // 1, 4, 7. Odd n gives 99999; n=4 ends 148 days after the base day, with reason 1.
        long long n = 0;
        for (const auto& a : idle) {
            if (n++ % 3 != 0) continue;
            long long until = n % 2 ? 99999 : toDayNumber(Date{2025, 1, 1}) + (n * 37) % 1095;
            Params p{std::string("DA"), std::string("NU"), 1 + n % 4, until, a.integer("IDAD")};
            st.exec("UPDATE Adulti SET Scutit = ?, Presteaza = ?, MotivScut = ?, StopScut = ? WHERE IDAD = ?", p);
            st.exec("UPDATE AdultiOld SET Scutit = ?, Presteaza = ?, MotivScut = ?, StopScut = ? WHERE IDAD = ?", p);
        }
    });
    settleDemoExpiries(st);
}

}  // namespace qor::store
