-- The sample chapter's zone frames: where each zone lies on the map, in map points.
-- A frame's source rectangle is the zone's bounds; frameIndex gives each zone its frame,
-- counted from 1. The map is 900 x 624 points: five columns and four rows of lands of
-- 180 x 156, a lake over two of them and a travelling stone.
return {
  sheet = {
    frames = {
      { sourceX = 0, sourceY = 0, width = 180, height = 156 }, -- 1 Ravenscar
      { sourceX = 180, sourceY = 0, width = 180, height = 156 }, -- 2 Frostmere
      { sourceX = 360, sourceY = 0, width = 180, height = 156 }, -- 3 Skyfell
      { sourceX = 540, sourceY = 0, width = 180, height = 156 }, -- 4 Hallowdene
      { sourceX = 720, sourceY = 0, width = 180, height = 156 }, -- 5 Gullwick
      { sourceX = 0, sourceY = 156, width = 180, height = 156 }, -- 6 Barrowmoor
      { sourceX = 180, sourceY = 156, width = 180, height = 156 }, -- 7 Elkwood
      { sourceX = 360, sourceY = 156, width = 180, height = 156 }, -- 8 Varnhol
      { sourceX = 540, sourceY = 156, width = 180, height = 156 }, -- 9 Oakridge
      { sourceX = 720, sourceY = 156, width = 180, height = 156 }, -- 10 Saltholm
      { sourceX = 0, sourceY = 312, width = 180, height = 156 }, -- 11 Ashgrove
      { sourceX = 180, sourceY = 312, width = 180, height = 156 }, -- 12 Wolfden
      { sourceX = 360, sourceY = 312, width = 180, height = 156 }, -- 13 Greyford
      { sourceX = 540, sourceY = 312, width = 180, height = 156 }, -- 14 Bearwatch
      { sourceX = 720, sourceY = 312, width = 180, height = 156 }, -- 15 Eastmarch
      { sourceX = 0, sourceY = 468, width = 180, height = 156 }, -- 16 Fenmark
      { sourceX = 180, sourceY = 468, width = 180, height = 156 }, -- 17 Reedholm
      { sourceX = 360, sourceY = 468, width = 180, height = 156 }, -- 18 Southdale
      { sourceX = 540, sourceY = 468, width = 180, height = 156 }, -- 19 Thornby
      { sourceX = 720, sourceY = 468, width = 180, height = 156 }, -- 20 Stormcliff
      { sourceX = 220, sourceY = 250, width = 110, height = 100 }, -- 21 BlackTarn
      { sourceX = 600, sourceY = 370, width = 24, height = 24 }, -- 22 TravellingStone
    },
    frameIndex = {
      Ravenscar = 1,
      Frostmere = 2,
      Skyfell = 3,
      Hallowdene = 4,
      Gullwick = 5,
      Barrowmoor = 6,
      Elkwood = 7,
      Varnhol = 8,
      Oakridge = 9,
      Saltholm = 10,
      Ashgrove = 11,
      Wolfden = 12,
      Greyford = 13,
      Bearwatch = 14,
      Eastmarch = 15,
      Fenmark = 16,
      Reedholm = 17,
      Southdale = 18,
      Thornby = 19,
      Stormcliff = 20,
      BlackTarn = 21,
      TravellingStone = 22,
    },
  },
}
