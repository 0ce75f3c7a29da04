#pragma once
// Internal forces of one load case, as the output stage writes them: the
// `beam_force` record of an input beam (moments, shears, torques and
// deflections at nine stations), the `plate_force` record of an input plate
// (edge and centre moments), and the element end forces that the pin-force
// output sums per node.
//
// Every routine works on readers that the caller has loaded: the structure file
// (input beams, plates), NET_PRE.FB (beam divisions, node index), NET_DAT.FB
// (nodes, elements and the case's loads) and the freedom numbers; U is the
// case's solution vector, U[n - 1] for equation n. Routines returning int give 1
// on success and 0 after a failure told on the error channel.
#include "fem/fem_records.h"
#include "fem/force_records.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class struc_ld_file;
class net_pre_file;
class net_dat_file;
class index_p_file;

namespace kv::fem {

class plate_element;
struct beam_element_data;
struct plate_element_data;

using FreedomIds = std::vector<std::int32_t>[3];

// Element displacements: U[n - 1] for equation n > 0, 0 for a restrained freedom.
void element_displacements(const int* eq, int count, const double* U, float* d);

// Beam stations.
// The element of the beam `beam`'s first (NET_PRE.FB beam divisions loaded).
int beam_element_offset(int beam, const net_pre_file& pre);
// The element and local fraction t of the fraction x along a beam made of the
// elements first .. last.
void locate_station(int first, int last, float x, int* element, float* t);

// Deflections of a beam fixed at both ends, x from node 1 (floats).
float cal_defl_end(float L, float x, float w1, float w2, float r1, float r2);
float cal_defl_con_load(float P, float M0, float a, float L, float E, float I, float x);

// Flange moments of a foundation beam (kinds 4, 14) from its three base
// reactions (start, middle, end); `flag` 1 divides the mean by the base width.
void flange_moments(const beam_rec& beam, const float reactions[3], int flag, float out[2]);

// Fills the record of input beam `beam` in case `load_case` and writes it at the
// file's position, which the caller keeps at the file's end (records follow one
// another; a seek before each would flush every record on its own).
// Readers: input beams; beam divisions; nodes, beam elements and the case's line
// loads. `flange_flag` is the output stage's flange-pressure flag. A caller that
// goes through the beams in order passes the beam's first element (its
// beam_element_offset), which is otherwise summed here.
int out_force_beam(int load_case, int beam, const struc_ld_file& struc, const net_pre_file& pre,
                   const net_dat_file& dat, const FreedomIds& id, const double* U, std::FILE* force,
                   int flange_flag, int first_element = -1);

// Whether a line load's fixed-end forces on an element of that length are worked
// out without a word on the error channel.
bool element_load_is_quiet(const line_load& q, float length);

// out_force_beam in its parts. The record without its flange moments (0 after a
// failure told); first_element as for out_force_beam.
int beam_force_record(int beam, const struc_ld_file& struc, const net_pre_file& pre, const net_dat_file& dat,
                      const FreedomIds& id, const double* U, int first_element, beam_force* record);
// The three lines (moments, shears, torques) told after a beam's record.
void beam_force_lines(const beam_force& r, std::string lines[3]);
// Appends the record and tells its lines, made in `lines` (a caller going
// through many beams keeps their room from one to the next).
int write_beam_force(std::FILE* force, const beam_force& r, std::string lines[3]);

// A beam's record and its three lines worked out ahead on a few threads; not
// ready where out_force_beam must do it in its turn (it would tell something,
// or it reads a file, or a value of its lines is not written the short way).
// The lines lie one after another in `text`, each ending at its `ends`: work on
// many threads takes no memory of the allocator's.
struct beam_force_work {
    bool ready = false;
    beam_force record;
    char text[176];
    std::uint16_t ends[3] = {};
};
// Appends a ready record and tells its lines, through `line` (its room kept
// from one beam to the next).
int put_beam_force(std::FILE* force, const beam_force_work& work, std::string& line);
// Every input beam of the case (first_elements[j] the first element of beam j);
// `out` is left empty where the room for it cannot be had.
void work_beam_forces(const std::vector<int>& first_elements, const struc_ld_file& struc, const net_pre_file& pre,
                      const net_dat_file& dat, const FreedomIds& id, const double* U,
                      std::vector<beam_force_work>& out);

// Adds beam element `element`'s end forces to the node accumulators (3 per node).
int out_pin_beam(int element, const net_dat_file& dat, const FreedomIds& id, const double* U, float* pins);
// A beam element's end forces worked out ahead on a few threads, for every
// element of the case whose work tells nothing.
struct pin_beam_work {
    bool ready = false;
    int node[2] = {};
    float F[6] = {};
};
void work_pin_beams(const net_dat_file& dat, const FreedomIds& id, const double* U, std::vector<pin_beam_work>& out);
// Adds element `element`'s end forces from its slot of `work` when ready, else as
// out_pin_beam does.
int add_pin_beam(int element, const std::vector<pin_beam_work>& work, const net_dat_file& dat, const FreedomIds& id,
                 const double* U, float* pins);
int plate_end_force(plate_element& plate, const plate_element_data& e, int element, const float d[9], float E,
                    float nu, const std::vector<distri_load>& loads, float F[9]);
int out_pin_plate(int element, plate_element& plate, const net_dat_file& dat, const FreedomIds& id,
                  const double* U, float* pins);

// Plates.
// Fills and appends the record of input plate `plate` (0-based). Readers: input
// plates; the node index of NET_PRE.FB; nodes and plate triangles. Reads the
// plate's record of "INDEX_P.FB" itself.
int out_force_plate(int plate, const struc_ld_file& struc, const net_pre_file& pre, const net_dat_file& dat,
                    const FreedomIds& id, const double* U, plate_element& element, std::FILE* force);
// Moments averaged at every position of the plate's point list (its node numbers
// already those of NET_DAT.FB) over the triangles first .. first + count - 1.
int cal_plate_force(int first, int count, const net_dat_file& dat, const FreedomIds& id, const double* U,
                    const index_p_file& index, plate_element& element, std::vector<float>& Mx,
                    std::vector<float>& My, std::vector<float>& Mxy);
// Positions of the three nodes in the point list (-1 for one not there, told).
int get_new_node_num(const int node[3], int position[3], const index_p_file& index);
// Position of the inner point nearest (x, y); without inner points the last
// boundary point.
int nearest_index_point(float x, float y, const net_dat_file& dat, const index_p_file& index);
void rotate_moment(float Mx, float My, float Mxy, float theta, float* mx, float* my, float* mxy);

}  // namespace kv::fem
