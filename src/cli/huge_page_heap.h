#pragma once

namespace folium {

// Sets up the process heap for a program that converts one document and ends: the heap
// takes one large reservation advised to use huge pages, keeps what it grows to, and
// serves blocks of up to 32 MiB itself. First touches of fresh memory are a large part
// of the cost of a long document's tree and recordings, and huge pages make them 512
// times fewer. Call first thing in main, before threads start. Harmless where the system offers
// no huge pages or refuses the reservation: the heap then grows as usual.
void ReserveHugePageHeap();

}  // namespace folium
