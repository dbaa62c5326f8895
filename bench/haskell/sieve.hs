-- The lazy sieve, the same program as bench/tirel/sieve.cpp: all lists lazy,
-- a lazy filter per prime.
import System.Environment (getArgs)

from :: Int -> [Int]
from n = n : from (n + 1)

filterNot :: Int -> [Int] -> [Int]
filterNot p (x : xs)
  | x `rem` p /= 0 = x : filterNot p xs
  | otherwise = filterNot p xs
filterNot _ [] = []

sieve :: [Int] -> [Int]
sieve (p : xs) = p : sieve (filterNot p xs)
sieve [] = []

nth :: [Int] -> Int -> Int
nth (x : _) 0 = x
nth (_ : xs) n = nth xs (n - 1)
nth [] _ = error "nth"

main :: IO ()
main = do
  args <- getArgs
  let count = case args of (a : _) -> read a; [] -> 10000
  print (nth (sieve (from 2)) (count - 1))
