-- Queens, the same program as bench/tirel/queens.cpp: lazy lists of lists,
-- the list comprehension's generators written out as functions.
import System.Environment (getArgs)

queens :: Int -> Int -> [[Int]]
queens _ 0 = [[]]
queens n k = place n (queens n (k - 1))

place :: Int -> [[Int]] -> [[Int]]
place _ [] = []
place n (y : ys) = try n 1 y (place n ys)

try :: Int -> Int -> [Int] -> [[Int]] -> [[Int]]
try n x y rest
  | x > n = rest
  | safe x 1 y = (x : y) : try n (x + 1) y rest
  | otherwise = try n (x + 1) y rest

safe :: Int -> Int -> [Int] -> Bool
safe _ _ [] = True
safe x d (q : l) = x /= q && x /= q + d && x /= q - d && safe x (d + 1) l

len :: Int -> [a] -> Int
len n [] = n
len n (_ : xs) = let m = n + 1 in m `seq` len m xs

main :: IO ()
main = do
  args <- getArgs
  let n = case args of (a : _) -> read a; [] -> 12
  print (len 0 (queens n n))
